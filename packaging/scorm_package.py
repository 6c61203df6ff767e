#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the package a learning platform takes in (SCORM 1.2): the page's folder as one zip with
imsmanifest.xml at its root, one course item whose launch data carries the teacher's settings.

Usage: scorm_package.py SITE_FOLDER OUTPUT_ZIP [SETTINGS]
SETTINGS is the item's launch data, `objectif=5` unless given, e.g. `objectif=8;serie=42;niveau=2`
(`explications=0` for a class test).
The same folder and settings always give the same bytes."""

import os
import re
import sys
import zipfile
from xml.sax.saxutils import escape, quoteattr

DEFAULT_SETTINGS = "objectif=5"
SETTING_RANGES = {"objectif": (1, 999), "serie": (1, 65535), "niveau": (1, 3), "explications": (0, 1)}
# The site's offline files belong to a page served on its own: the platform serves this one.
LEFT_OUT = re.compile(r"^(sw\.js|service-worker.*\.js|.*\.webmanifest|manifest\.json|imsmanifest\.xml)$")
# 1980-01-01, the earliest time a zip entry holds: no build's clock in the package.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
TITLE = "Combustion : équilibrer la combustion des hydrocarbures"


def settings_problems(settings):
    problems = []
    for part in re.split(r"[;&\n]", settings):
        if not part.strip():
            continue
        key, _, value = part.partition("=")
        key, value = key.strip().lower(), value.strip()
        if key not in SETTING_RANGES:
            problems.append(f"unknown setting {part.strip()!r} (the settings are objectif, serie, niveau and explications)")
            continue
        low, high = SETTING_RANGES[key]
        if not (value.isascii() and value.isdigit() and low <= int(value) <= high):
            problems.append(f"{part.strip()!r}: {key} is a whole number from {low} to {high}")
    return problems


def page_files(site):
    files = []
    for folder, subfolders, names in os.walk(site):
        subfolders.sort()
        for name in names:
            if LEFT_OUT.match(name):
                continue
            path = os.path.join(folder, name)
            files.append(os.path.relpath(path, site).replace(os.sep, "/"))
    return sorted(files)


def manifest(files, settings):
    listed = "".join(f"      <file href={quoteattr(name)}/>\n" for name in files)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="combustion-scorm12" version="1.0"
          xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="combustion">
    <organization identifier="combustion">
      <title>Combustion</title>
      <item identifier="combustion-drill" identifierref="combustion-page" isvisible="true">
        <title>{escape(TITLE)}</title>
        <adlcp:datafromlms>{escape(settings)}</adlcp:datafromlms>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="combustion-page" type="webcontent" adlcp:scormtype="sco" href="index.html">
{listed}    </resource>
  </resources>
</manifest>
"""


def entry(name):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3
    info.external_attr = 0o100644 << 16
    return info


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    site, output = arguments[0], arguments[1]
    settings = arguments[2].strip() if len(arguments) == 3 else DEFAULT_SETTINGS
    problems = settings_problems(settings)
    if problems:
        for problem in problems:
            print(f"scorm_package: {problem}", file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"scorm_package: {site} has no index.html: build the page first", file=sys.stderr)
        return 1
    try:
        files = page_files(site)
        contents = {}
        for name in files:
            with open(os.path.join(site, name), "rb") as file:
                contents[name] = file.read()
        contents["imsmanifest.xml"] = manifest(files, settings).encode("utf-8")
        # Written whole beside the old one, then put in its place: never a cut zip.
        partial = output + ".part"
        with zipfile.ZipFile(partial, "w") as package:
            for name in sorted(contents):
                package.writestr(entry(name), contents[name], compresslevel=9)
        os.replace(partial, output)
    except OSError as error:
        print(f"scorm_package: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
