#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/revisions.sh DSC FOLDER: the Debian revisions of one upstream release, from the
# source package DSC (1.0.0-1), each unpacked in FOLDER with a new newest changelog entry. An
# NMU (-1.1) is configured, with its manual pages made; a binNMU (-1+b1, binaries alone) and a
# backport (-1~bpo12+1, source and binaries) are built with noopt and nocheck, and compile at
# -O0. Each keeps upstream's AppStream releases and has a manual dated by its entry. Another
# upstream version (2.0.0-1) is refused at configure, with a message that names both. The
# backport's .deb stays in FOLDER/backport for the upgrade test.
set -euo pipefail
dsc="$1"
folder="$2"

fail() {
    echo "revisions: $*" >&2
    exit 1
}

upstream="$(sed -n 's/^Version: \(.*\)-[^-]*$/\1/p' "$dsc")"
mkdir -p "$folder"

# unpack NAME VERSION DISTRIBUTION DATE [OPTIONS]: the source package in FOLDER/NAME (where
# dpkg-source puts the upstream tarball too), its changelog
# with a newest entry for VERSION, signed on DATE; prints the tree's path.
unpack() {
    local name="$1" version="$2" distribution="$3" date="$4" options="${5:-}"
    local tree="$folder/$name/combustion-$upstream"
    mkdir -p "$folder/$name"
    dpkg-source --no-check -x "$dsc" "$tree" >/dev/null 2>&1
    {
        printf 'combustion (%s) %s; urgency=medium%s\n\n  * A revision made by the package test.\n\n' \
            "$version" "$distribution" "$options"
        printf ' -- Package test <package-test@example.invalid>  %s\n\n' "$date"
        cat "$tree/debian/changelog"
    } >"$folder/changelog" && mv "$folder/changelog" "$tree/debian/changelog"
    echo "$tree"
}

# configure TREE: debian/rules' configure step, then the manual pages and icons (no compiling).
configure() {
    local tree="$1"
    (cd "$tree" && DEB_BUILD_OPTIONS=nocheck debian/rules override_dh_auto_configure &&
        cmake --build "obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" --target combustion_installed_files) \
        >"$tree.log" 2>&1
}

# build TREE VERSION [OPTION...]: dpkg-buildpackage with noopt and nocheck; every compile of the
# project's sources at -O0, none optimised. Prints the .deb's path.
build() {
    local tree="$1" version="$2"
    shift 2
    (cd "$tree" && DEB_BUILD_OPTIONS="noopt nocheck" dpkg-buildpackage -us -uc -Jauto "$@") >"$tree.log" 2>&1 ||
        fail "$version does not build: $(tail -n 30 "$tree.log")"
    local compiles
    compiles="$(grep -E '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ .* -c .*\.cpp$' "$tree.log")"
    [ -n "$compiles" ] || fail "$version: no compile in the build's log"
    if grep -vE ' -O0( |$)' <<<"$compiles" | head -n 1 | grep .; then fail "$version with noopt compiles without -O0"; fi
    if grep -E ' -O[123s]( |$)' <<<"$compiles" | head -n 1 | grep .; then fail "$version with noopt compiles optimised"; fi
    local deb
    deb="$(dirname "$tree")/combustion_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "$version: no $deb"
    echo "$deb"
}

# check VERSION DATE METAINFO MANUAL: the AppStream releases are upstream's list, the French
# manual is dated DATE.
check() {
    local version="$1" date="$2" metainfo="$3" manual="$4"
    local releases
    releases="$(grep -o '<release [^>]*>' "$metainfo")"
    [ "$releases" = "<release version=\"$upstream\" date=\"$release_date\"/>" ] ||
        fail "$version: the AppStream releases are not upstream's: $releases"
    MANWIDTH=80 man -E UTF-8 -l "$manual" 2>/dev/null | grep -qF "$(date -u -d "$date" +%F)" ||
        fail "$version: the manual is not dated $(date -u -d "$date" +%F), the entry's date"
}

# An NMU, configured.
date="Sat, 02 Jan 2027 10:00:00 +0000"
tree="$(unpack nmu "$upstream-1.1" unstable "$date")"
release_date="$(sed -n 's/^## [0-9.]* (\([0-9-]*\))$/\1/p' "$tree/CHANGELOG.md" | head -n 1)"
configure "$tree" || fail "$upstream-1.1 does not configure: $(tail -n 20 "$tree.log")"
made="$tree/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/packaging"
check "$upstream-1.1" "$date" "$(ls "$made"/*.metainfo.xml)" "$made/man/fr/combustion.6.gz"
echo "revisions: $upstream-1.1 configures; AppStream lists $upstream alone, the manual has the entry's date" >&2

# Another upstream version, refused.
tree="$(unpack other "2.0.0-1" unstable "Sun, 03 Jan 2027 10:00:00 +0000")"
if configure "$tree"; then fail "2.0.0-1 configured on the source of $upstream"; fi
grep -q "2\.0\.0-1, packages the upstream version 2\.0\.0, and this source is $upstream" <(tr -s ' \n' ' ' <"$tree.log") ||
    fail "2.0.0-1 is refused without saying which versions differ: $(grep -A3 'CMake Error' "$tree.log")"
echo "revisions: 2.0.0-1 is refused at configure, the message names 2.0.0 and $upstream" >&2

# A binNMU, built as the build daemons build one (binaries alone), and a backport, built whole.
for revision in "binnmu;$upstream-1+b1;unstable;Mon, 04 Jan 2027 10:00:00 +0000;, binary-only=yes;-B" \
    "backport;$upstream-1~bpo12+1;bookworm-backports;Tue, 05 Jan 2027 10:00:00 +0000;;"; do
    IFS=';' read -r name version distribution date options build_options <<<"$revision"
    tree="$(unpack "$name" "$version" "$distribution" "$date" "$options")"
    # shellcheck disable=SC2086 # the one option, or none
    deb="$(build "$tree" "$version" $build_options)"
    root="$folder/$name/root"
    dpkg -x "$deb" "$root"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb") is version $(dpkg-deb -f "$deb" Version)"
    check "$version" "$date" "$(ls "$root"/usr/share/metainfo/*.metainfo.xml)" "$root/usr/share/man/fr/man6/combustion.6.gz"
    echo "revisions: $version builds with noopt, every compile at -O0; AppStream lists $upstream alone," \
        "the manual has the entry's date" >&2
done
