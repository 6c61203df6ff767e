#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/reproducible.sh [FIRST]: the package is reproducible. Two builds of the commit
# checked out here (scripts/package), from clean clones in two folders of different names, the
# second as if a day later (faketime), give the same .deb files byte for byte; diffoscope shows
# what differs otherwise. FIRST is the folder of a build scripts/package already made, to compare
# with instead of building twice.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$top/scripts/dependencies.sh"
ensure_packages "${package_packages[@]}" "${reproducible_packages[@]}"

work="$(mktemp -d /tmp/combustion-reproducible.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ $# -ge 1 ]; then
    first="$1"
else
    echo "reproducible: first build" >&2
    first="$(dirname "$("$top/scripts/package" "$work/first")")"
fi
echo "reproducible: a second build, in another folder, a day later" >&2
second="$(dirname "$(faketime '+1 day' "$top/scripts/package" "$work/second/in/another/folder")")"

status=0
compared=0
for deb in "$first"/*.deb; do
    [ -f "$deb" ] || continue
    name="$(basename "$deb")"
    compared=$((compared + 1))
    if ! diffoscope --no-progress "$deb" "$second/$name"; then
        echo "reproducible: $name differs between the two builds" >&2
        status=1
    fi
done
[ "$compared" -gt 0 ] || { echo "reproducible: no .deb in $first" >&2; exit 1; }
[ "$(ls "$second"/*.deb | wc -l)" -eq "$compared" ] || { echo "reproducible: the builds made different .deb files" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "reproducible: the $compared .deb files of the two builds are the same" >&2
exit "$status"
