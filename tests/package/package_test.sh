#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would meet it: lintian, the files in
# their places, the unpacked program's --version, the manual page, the desktop entry, and the
# entry's command started as a desktop launcher starts it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$top"

fail() {
    echo "package test: $*" >&2
    exit 1
}

deb="$(./scripts/package)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)"
[ "$(basename "$deb")" = "combustion_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"

# lintian speaks on standard output; only its notice about running as root goes to standard error.
lintian_output="$(lintian -E --pedantic --fail-on error,warning,pedantic "$deb")" ||
    fail "lintian failed: $lintian_output"
[ -z "$lintian_output" ] || fail "lintian: $lintian_output"

[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libc6* && "$depends" == *libstdc++6* ]] || fail "Depends: $depends"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
program="$root/usr/bin/combustion"
[ "$("$program" --version)" = "combustion $version" ] || fail "--version says $("$program" --version)"

manual="$root/usr/share/man/man6/combustion.6.gz"
warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page: $warnings"
MANWIDTH=80 man -E UTF-8 -l "$manual" 2>/dev/null | grep -q -- '--utf8' || fail "the manual page has no --utf8"
zcat "$root/usr/share/doc/combustion/changelog.gz" | head -n 1 | grep -q "^combustion ($version) " ||
    fail "the changelog's latest entry is not for $version"
grep -q 'Andreas Schiffler' "$root/usr/share/doc/combustion/copyright" || fail "no notice of the font in copyright"
for size in 48 192; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/combustion.png" | grep -q "PNG image data, $size x $size" ||
        fail "no ${size}x${size} icon"
done

entry="$root/usr/share/applications/combustion.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
command="$(sed -n 's/^Exec=//p' "$entry")"
[ "$command" = "combustion --window" ] || fail "the desktop entry runs $command"

# The entry's command as a launcher runs it: from the menu, input from /dev/null, output to a log.
if ! readelf -d "$program" | grep -q 'NEEDED.*libSDL2'; then
    echo "package test: SKIPPED the desktop entry's command: this build has no window front end" >&2
    echo "package test: passed" >&2
    exit 0
fi
log="$root/launcher.log"
status="$(PATH="$root/usr/bin:$PATH" xvfb-run -a bash -c '
    '"$command"' </dev/null >"$1" 2>&1 &
    pid=$!
    sleep 3
    # Still running: it waits at the title for a key, where the scripted mode would have ended.
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; echo "ended with status $?"; exit; fi
    kill -TERM "$pid"
    wait "$pid"
    echo "played"' _ "$log")"
[ "$status" = played ] || fail "the desktop entry's command $status: $(cat "$log")"
echo "package test: passed" >&2
