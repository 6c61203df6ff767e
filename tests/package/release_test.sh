#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/release_test.sh: scripts/release holds every artefact with its checksum, and gives
# the same bytes twice: a second run, a day later (faketime), with a file an older build left in the
# site's folder, writes the same SHA256SUMS. The learning platform's package is the packer's with the default
# settings, the site's zip unpacks to the site, the teacher's zip to their pages.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$top/scripts/dependencies.sh"
ensure_packages "${package_packages[@]}" "${reproducible_packages[@]}" python3

fail() {
    echo "release test: $*" >&2
    exit 1
}

# The package's build runs its tests in the package test; here the release's files are checked,
# so its builds skip them (nocheck leaves the .deb the same, as the package test shows).
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck"

work="$(mktemp -d /tmp/combustion-release-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT
version="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)"
upstream="${version#*:}"
upstream="${upstream%-*}"

release="$("$top/scripts/release")"
[ "$release" = "$top/build/release" ] || fail "the folder is $release"
cp "$release/SHA256SUMS" "$work/first"
expected="$(printf '%s\n' "combustion-$upstream-enseignant.zip" "combustion-$upstream-site.zip" \
    "combustion-$upstream.tar.gz" combustion-scorm12.zip combustion.html \
    "combustion_${version#*:}_$(dpkg --print-architecture).deb" | LC_ALL=C sort)"
[ "$(awk '{print $2}' "$work/first")" = "$expected" ] || fail "SHA256SUMS lists $(awk '{print $2}' "$work/first")"
[ "$(cd "$release" && ls | grep -vx SHA256SUMS | LC_ALL=C sort)" = "$expected" ] || fail "the folder holds $(ls "$release")"
(cd "$release" && sha256sum --check --quiet SHA256SUMS) || fail "a checksum does not match its file"

python3 "$top/packaging/scorm_package.py" "$top/build/web/scorm-site" "$work/scorm.zip"
cmp "$work/scorm.zip" "$release/combustion-scorm12.zip" || fail "the SCORM package is not the packer's with the default settings"
python3 - "$release" "$top/build/web/site" "$upstream" <<'PYTHON' || fail "a zip does not unpack to its files"
import os, sys, zipfile
release, site, upstream = sys.argv[1:]
for name, prefix, files in [
        (f"combustion-{upstream}-site.zip", f"combustion-{upstream}-site/", sorted(os.listdir(site))),
        (f"combustion-{upstream}-enseignant.zip", f"combustion-{upstream}-enseignant/", None)]:
    archive = zipfile.ZipFile(os.path.join(release, name))
    assert archive.testzip() is None, name
    names = [entry[len(prefix):] for entry in archive.namelist() if entry.startswith(prefix)]
    assert len(names) == len(archive.namelist()), f"{name}: an entry outside {prefix}"
    if files is not None:
        assert names == files, f"{name}: {names} against {files}"
    else:
        assert {"enseignant.html", "classe.html", "combustion.js", "enseignant-programme.js"} <= set(names), names
    for entry in names:
        with open(os.path.join(site, entry), "rb") as original:
            assert archive.read(prefix + entry) == original.read(), f"{name}: {entry}"
PYTHON
tar -tzf "$release/combustion-$upstream.tar.gz" >"$work/tarball"
grep -qx "combustion-$upstream/README.md" "$work/tarball" || fail "the source tarball lacks combustion-$upstream/README.md"

echo "release test: a second release, a day later" >&2
rm -f "$top/build/web/combustion.html"
touch "$top/build/web/site/stale-file-of-an-older-build"
faketime '+1 day' "$top/scripts/release" >/dev/null
if ! diff -u "$work/first" "$release/SHA256SUMS" >&2; then
    fail "the second release differs from the first"
fi
echo "release test: passed" >&2
