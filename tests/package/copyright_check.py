#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""copyright_check.py TREE: debian/copyright of the source tree TREE against its files.

The header names Upstream-Contact and Source; every Files pattern matches a file; each file falls
under the licence its own SPDX line gives; the files that include the SDL2_gfx font, and every
picture, carry its Zlib notice; the files that compile stb in carry stb's licences. Prints each
fault and exits 1 when there is one."""

import fnmatch
import pathlib
import re
import sys

# The licence a file's SPDX line names, as debian/copyright names it.
SPDX_TO_DEBIAN = {"GPL-3.0-or-later": "GPL-3+", "CC0-1.0": "CC0-1.0"}
FONT_INCLUDE = re.compile(r"#include\s*<SDL2/SDL2_gfxPrimitives_font\.h>")
STB_INCLUDE = re.compile(r"#include\s*<stb_image(_write)?\.h>")


def paragraphs(text):
    """The paragraphs of a deb822 file, each as a dict of its fields (continuation lines joined)."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        result.append(fields)
    return result


def licence_of(path, stanzas):
    """The License of the last Files stanza that matches path, as the format says."""
    licence = None
    for patterns, stanza_licence in stanzas:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns):
            licence = stanza_licence
    return licence


def main():
    tree = pathlib.Path(sys.argv[1])
    header, *rest = paragraphs((tree / "debian/copyright").read_text(encoding="utf-8"))
    faults = [f"the header has no {field}" for field in ("Upstream-Contact", "Source") if not header.get(field)]
    stanzas = [(stanza["Files"].split(), stanza["License"].splitlines()[0]) for stanza in rest if "Files" in stanza]
    files = sorted(str(path.relative_to(tree)) for path in tree.rglob("*") if path.is_file())
    for patterns, _ in stanzas:
        for pattern in patterns:
            if not any(fnmatch.fnmatchcase(path, pattern) for path in files):
                faults.append(f"the pattern {pattern} matches no file")
    for path in files:
        licence = licence_of(path, stanzas) or ""
        data = (tree / path).read_bytes()
        text = data.decode("utf-8", errors="replace")
        spdx = re.search(r"SPDX-License-Identifier:\s*([A-Za-z0-9.+-]+)", text[:400])
        if spdx:
            wanted = SPDX_TO_DEBIAN.get(spdx.group(1), spdx.group(1))
            if not re.search(rf"(^|[ (]){re.escape(wanted)}($|[ )])", licence):
                faults.append(f"{path} is {spdx.group(1)}, debian/copyright says {licence}")
        if (FONT_INCLUDE.search(text) or path.endswith(".png")) and "Zlib" not in licence:
            faults.append(f"{path} carries the font's glyphs, debian/copyright says {licence}")
        if STB_INCLUDE.search(text) and "(Expat or Unlicense)" not in licence:
            faults.append(f"{path} compiles stb in, debian/copyright says {licence}")
    for fault in faults:
        print(f"debian/copyright: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
