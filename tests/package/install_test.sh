#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/install_test.sh DEB DSC OLD_DEB: the package installed as a user installs it.
# autopkgtest runs debian/tests on this machine (the null virtualisation server), with DEB
# installed for it and removed afterwards unless it was installed before; piuparts installs and
# purges DEB in a fresh chroot of this machine's Debian release, then installs OLD_DEB from a
# local repository, upgrades it to DEB and purges it. Both need root; piuparts needs the Debian
# mirror this machine's apt uses. Without root they are skipped, and say so.
set -euo pipefail
deb="$1"
dsc="$2"
old_deb="$3"

fail() {
    echo "install test: $*" >&2
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    echo "install test: SKIPPED autopkgtest and piuparts, which install packages: they need root" >&2
    exit 0
fi
work="$(mktemp -d /tmp/combustion-install-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT

installed_before="$(dpkg-query -W -f='${Status}' combustion 2>/dev/null || true)"
status=0
autopkgtest --output-dir "$work/autopkgtest" "$deb" "$dsc" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
if [[ "$installed_before" != *"ok installed"* ]]; then
    dpkg --purge combustion >/dev/null 2>&1 || true
fi
[ "$status" -eq 0 ] || fail "autopkgtest (status $status): $(tail -n 30 "$work/autopkgtest.log")"
grep -q '^scripted-session *PASS' "$work/autopkgtest/summary" || fail "autopkgtest: $(cat "$work/autopkgtest/summary")"
echo "install test: autopkgtest passed: $(tr -s ' ' <"$work/autopkgtest/summary")" >&2

# piuparts: the release and mirror of this machine.
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
mirror="${mirror:-http://deb.debian.org/debian}"
repository="$work/repository"
mkdir "$repository"
cp "$old_deb" "$repository/"
(cd "$repository" && dpkg-scanpackages . /dev/null >Packages 2>/dev/null)
piuparts --distribution="$codename" --mirror="$mirror" --bindmount="$repository" \
    --extra-repo="deb [trusted=yes] file://$repository ./" --log-file="$work/piuparts.log" "$deb" \
    >/dev/null 2>&1 || fail "piuparts: $(grep -E 'ERROR|FAIL' "$work/piuparts.log" | head -n 20)"
old_version="$(dpkg-deb -f "$old_deb" Version)"
version="$(dpkg-deb -f "$deb" Version)"
for line in 'PASS: Installation and purging test.' 'PASS: Installation, upgrade and purging tests.' \
    "Unpacking combustion ($version) over ($old_version)"; do
    grep -qF "$line" "$work/piuparts.log" || fail "piuparts did not log '$line'"
done
echo "install test: piuparts passed on $codename: install and purge; $old_version upgraded to $version, purged" >&2
