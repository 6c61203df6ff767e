#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a zip of a folder's files that unpacks into one folder, the same bytes from the same files:
the names sorted, every entry at 1980-01-01 (the earliest time a zip holds) with mode 644.

Usage: folder_zip.py FOLDER OUTPUT_ZIP PREFIX [NAME...]
With NAMEs, only those files of FOLDER, else all of them (subfolders included)."""

import os
import sys
import zipfile

# The same entries as the learning platform's package: a fixed date, mode 644, deflated.
from scorm_package import entry


def folder_files(folder):
    files = []
    for parent, subfolders, names in os.walk(folder):
        subfolders.sort()
        files += [os.path.relpath(os.path.join(parent, name), folder).replace(os.sep, "/") for name in names]
    return sorted(files)


def main(arguments):
    if len(arguments) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, output, prefix, names = arguments[0], arguments[1], arguments[2].strip("/"), arguments[3:]
    try:
        files = sorted(names) if names else folder_files(folder)
        partial = output + ".part"
        with zipfile.ZipFile(partial, "w") as archive:
            for name in files:
                with open(os.path.join(folder, name), "rb") as file:
                    contents = file.read()
                archive.writestr(entry(f"{prefix}/{name}"), contents, compresslevel=9)
        os.replace(partial, output)
    except OSError as error:
        print(f"folder_zip: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
