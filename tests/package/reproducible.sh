#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/reproducible.sh [FIRST]: the release's tarball and the package are reproducible.
# Two builds of the commit checked out here (scripts/package), in two folders of different names,
# the second as if a day later (faketime), in another time zone, with another umask and without
# the tests (nocheck, which must not change the package either), give the same upstream tarball,
# source package and .deb files byte for byte; diffoscope shows what differs otherwise. FIRST is
# the folder of a build scripts/package already made, to compare with instead of building twice.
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
echo "reproducible: a second build, in another folder, a day later, in another time zone, with nocheck" >&2
second="$(dirname "$(umask 0002 && TZ=UTC-14 DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" \
    faketime '+1 day' "$top/scripts/package" "$work/second/in/another/folder")")"

status=0
compared=0
for file in "$first"/*.deb "$first"/*.orig.tar.gz "$first"/*.debian.tar.xz "$first"/*.dsc; do
    [ -f "$file" ] || continue
    name="$(basename "$file")"
    compared=$((compared + 1))
    if ! diffoscope --no-progress "$file" "$second/$name"; then
        echo "reproducible: $name differs between the two builds" >&2
        status=1
    fi
done
[ "$(ls "$first"/*.deb | wc -l)" -gt 0 ] || { echo "reproducible: no .deb in $first" >&2; exit 1; }
[ "$(ls "$second"/*.deb "$second"/*.orig.tar.gz "$second"/*.debian.tar.xz "$second"/*.dsc | wc -l)" -eq "$compared" ] ||
    { echo "reproducible: the builds made different files" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "reproducible: the $compared files of the two builds are the same:" \
    "$(cd "$first" && ls ./*.deb ./*.orig.tar.gz ./*.debian.tar.xz ./*.dsc | tr '\n' ' ')" >&2
exit "$status"
