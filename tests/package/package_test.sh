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

# The window opens SDL2 with dlopen, so that the other front ends start without its libraries: the
# program is not linked with it, and the package depends on an SDL2 with every function the
# program looks up, by the versions of Debian's symbols file for the library.
if readelf -d "$program" | grep -q 'NEEDED.*libSDL2'; then fail "the program is linked with SDL2"; fi
has_window=false
grep -q 'libSDL2-2\.0\.so\.0' "$program" && has_window=true
if $has_window; then
    symbols="$(dpkg-query --control-path libsdl2-2.0-0 symbols)"
    needed="$(LC_ALL=C join <(strings "$program" | grep -x 'SDL_[A-Za-z0-9_]*' | LC_ALL=C sort -u) \
        <(sed -n 's/^ \(SDL_[A-Za-z0-9_]*\)@Base \([^ ]*\).*/\1 \2/p' "$symbols" | LC_ALL=C sort) |
        cut -d ' ' -f 2 | sort -V | tail -n 1)"
    [ -n "$needed" ] || fail "no SDL function of $symbols found in the program"
    floor="$(grep -o 'libsdl2-2\.0-0 (>= [^)]*)' <<<"$depends" | sed 's/.*>= //; s/)$//')"
    [ -n "$floor" ] || fail "Depends has no versioned libsdl2-2.0-0: $depends"
    dpkg --compare-versions "$floor" ge "$needed" ||
        fail "Depends asks for SDL2 $floor, the functions the program opens need $needed"
fi

# The entry's command as a launcher runs it: from the menu, input from /dev/null, output to a log.
if ! $has_window; then
    echo "package test: SKIPPED the desktop entry's command: this build has no window front end" >&2
    echo "package test: passed" >&2
    exit 0
fi
# Its window opens, a key reaches it and it goes on waiting in the game, with nothing on standard
# output: the scripted mode would have written the title and ended at once.
result="$(PATH="$root/usr/bin:$PATH" xvfb-run -a bash -c '
    '"$command"' </dev/null >"$1/stdout" 2>"$1/stderr" &
    pid=$!
    window=""
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        window="$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)"
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then kill "$pid" 2>/dev/null; wait "$pid"; echo "opened no window (status $?)"; exit; fi
    xdotool key --window "$window" space
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; echo "ended with status $? after a key"; exit; fi
    kill -TERM "$pid"
    wait "$pid"
    echo played' _ "$root")"
[ "$result" = played ] || fail "the desktop entry's command $result: $(cat "$root/stderr")"
[ ! -s "$root/stdout" ] || fail "the desktop entry's command wrote to standard output: $(head -c 200 "$root/stdout")"
echo "package test: passed" >&2
