#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/package/watch_test.sh TREE TARBALL: debian/watch finds the release where upstream
# publishes it. debian/watch names the folder that debian/copyright's Source names; that folder is
# served here on loopback, with TARBALL (combustion-VERSION.tar.gz) in it beside an older release,
# the watch file's address set to it as a maintainer sets it, and uscan must report VERSION as
# the newest and download the same bytes as combustion_VERSION.orig.tar.gz.
set -euo pipefail
tree="$1"
tarball="$2"

fail() {
    echo "watch test: $*" >&2
    exit 1
}

source_url="$(sed -n 's/^Source: *//p' "$tree/debian/copyright")"
watch_url="$(grep -o 'https\?://[^ ]*' "$tree/debian/watch" | head -n 1)"
[ -n "$source_url" ] && [ "$source_url" = "$watch_url" ] ||
    fail "debian/watch looks in '$watch_url', debian/copyright's Source is '$source_url'"

work="$(mktemp -d /tmp/combustion-watch-test.XXXXXX)"
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/releases" "$work/downloads"
cp "$tarball" "$work/releases/"
name="$(basename "$tarball")"
version="${name#combustion-}"
version="${version%.tar.gz}"
: | gzip -n >"$work/releases/combustion-0.9.0.tar.gz"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/releases" >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 50); do
    port="$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.log" | head -n 1)"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the local server did not start: $(cat "$work/server.log")"

# A copy of the tree's debian/ with the watch file's address set to the local server.
mkdir -p "$work/combustion-$version/debian"
cp "$tree/debian/changelog" "$work/combustion-$version/debian/"
sed "s|$watch_url|http://127.0.0.1:$port/|" "$tree/debian/watch" >"$work/combustion-$version/debian/watch"
report="$(cd "$work/combustion-$version" && uscan --no-conf --dehs --download-current-version \
    --destdir "$work/downloads" 2>&1)" || fail "uscan: $report"
grep -qF "<upstream-version>$version</upstream-version>" <<<"$report" ||
    fail "uscan did not find $version as the newest release: $report"
cmp -s "$tarball" "$work/downloads/combustion_$version.orig.tar.gz" ||
    fail "uscan's combustion_$version.orig.tar.gz is not the release's tarball: $report"
echo "watch test: uscan found $name where debian/copyright's Source says" >&2
