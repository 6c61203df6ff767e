#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release's tarball and the Debian package from it (scripts/package: 1.0.0-1, with the
# tests at build time) and checks them as a sponsor, a distribution and a user's machine meet
# them: the build's type and flags and its tests, lintian on the .dsc, the .deb and the .changes,
# debian/copyright against the files, debian/watch with uscan, hardening-check, the fields, the
# files in their places, the unpacked program's --version, the manual pages, the AppStream file,
# the desktop entry and its icons, and the entry's command started as a desktop launcher starts
# it. Then the other Debian revisions (tests/package/revisions.sh), autopkgtest and piuparts
# (tests/package/install_test.sh), and unless COMBUSTION_REPRODUCIBLE=0 a second build compared
# with the first (tests/package/reproducible.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$top/scripts/dependencies.sh"
ensure_packages "${package_packages[@]}" "${package_test_packages[@]}"

fail() {
    echo "package test: $*" >&2
    exit 1
}

work="$(mktemp -d /tmp/combustion-package-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT
deb="$("$top/scripts/package" "$work/first")"
built="$(dirname "$deb")"
version="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)"
upstream="${version%-*}"
architecture="$(dpkg --print-architecture)"
[ "$deb" = "$built/combustion_${version}_$architecture.deb" ] || fail "package named $deb"
changes="$built/combustion_${version}_$architecture.changes"
dsc="$built/combustion_$version.dsc"
tarball="$built/combustion-$upstream.tar.gz"
for file in "$changes" "$dsc" "$tarball" "$built/combustion_$upstream.orig.tar.gz"; do
    [ -f "$file" ] || fail "no $file"
done
[ "$(cat "$built/combustion-$upstream/debian/source/format")" = "3.0 (quilt)" ] || fail "the source is not 3.0 (quilt)"
if tar -tzf "$tarball" | grep -q "^combustion-$upstream/debian/"; then fail "the release's tarball has a debian/ folder"; fi
# A pristine copy of the source package, for the checks of its files.
dpkg-source --no-check -x "$dsc" "$work/source" >/dev/null 2>&1

# The build as dh makes it: its build type and dpkg-buildflags' flags, hardening and link-time
# optimisation included, nothing of CMake's Release; the tests that need no display, terminal or
# browser run.
log="$built/combustion_${version}_$architecture.build"
grep -q -- '-DCMAKE_BUILD_TYPE=None .*-DCOMBUSTION_TESTS=ON ' "$log" || fail "dh's build type or the tests not configured"
compiles="$(grep -E '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ .* -c .*\.cpp$' "$log")"
[ -n "$compiles" ] || fail "no compile in the build's log"
for flag in -O2 -flto=auto -fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=2; do
    if grep -v -- " $flag " <<<"$compiles" | head -n 1 | grep .; then fail "a compile without $flag"; fi
done
if grep -E -- ' -O3 | -DNDEBUG ' <<<"$compiles" | head -n 1 | grep .; then fail "a compile with CMake's Release flags"; fi
grep -qE -- '-Wl,-z,relro -Wl,-z,now .* -o combustion ' "$log" || fail "the program is not linked with relro and now"
tests_run="$(grep -oE '[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$log")" ||
    fail "the tests did not run, or failed, at build time"
echo "package test: $tests_run at build time" >&2

# lintian speaks on standard output; only its notice about running as root goes to standard error.
# Nothing but overridden tags: no error, warning, pedantic, experimental or information tag.
for target in "$dsc" "$deb" "$changes"; do
    lintian_output="$(lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental "$target")" ||
        fail "lintian failed on $(basename "$target"): $lintian_output"
    if grep -E '^[EWIPX]:' <<<"$lintian_output"; then fail "lintian on $(basename "$target"): $lintian_output"; fi
done
python3 "$top/tests/package/copyright_check.py" "$work/source" || fail "debian/copyright does not match the files"
bash "$top/tests/package/watch_test.sh" "$work/source" "$tarball"

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
signer="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Maintainer)"
[ "$maintainer" = "$signer" ] || fail "debian/control names $maintainer, the changelog's latest entry $signer"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libc6* && "$depends" == *libstdc++6* ]] || fail "Depends: $depends"
# The package links the terminal's shared libraries, which the distribution updates.
[[ "$depends" == *libncursesw6* && "$depends" == *libtinfo6* ]] || fail "Depends: $depends"

root="$work/root"
dpkg -x "$deb" "$root"
# The program with the games, its manual pages in section 6.
program="$root/usr/games/combustion"
[ -x "$program" ] || fail "no /usr/games/combustion"
[ ! -e "$root/usr/bin" ] || fail "the package has /usr/bin: $(ls "$root/usr/bin")"
version_text="$("$program" --version)"
[ "$(head -n 1 <<<"$version_text")" = "combustion $upstream" ] || fail "--version says $version_text"
grep -q 'GPL-3.0-or-later' <<<"$version_text" || fail "--version names no licence: $version_text"

# The French page is the manual, in fr/; the English one points to it.
french="$root/usr/share/man/fr/man6/combustion.6.gz"
english="$root/usr/share/man/man6/combustion.6.gz"
for page in "$french" "$english"; do
    [ -f "$page" ] || fail "no manual page ${page#"$root"}"
    warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "the manual page ${page#"$root"}: $warnings"
done
french_text="$(MANWIDTH=80 man -E UTF-8 -l "$french" 2>/dev/null)"
for word in --help --version --window --utf8 'Alt+Entrée' 'Alt+Retour arrière' 'Impr. écran' 'Alt+Inser' \
    'Ctrl+N' 'Ctrl+W' 'Arrêt' NO87 NO_COLOR TERM DISPLAY SDL_VIDEODRIVER 'CODE DE RETOUR' 'VOIR AUSSI' \
    GPL-3.0-or-later; do
    grep -qF -- "$word" <<<"$french_text" || fail "the French manual page has no $word"
done
# Dated from SOURCE_DATE_EPOCH, which dpkg-buildpackage takes from debian/changelog.
entry_date="$(date -u -d "@$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)" +%F)"
grep -qF "$entry_date" <<<"$french_text" || fail "the French manual page is not dated $entry_date"
grep -qF 'man -L fr combustion' <<<"$(MANWIDTH=80 man -E UTF-8 -l "$english" 2>/dev/null)" ||
    fail "the English manual page does not point to the French one"
# man finds each page by its language where the package puts them.
MANPATH="$root/usr/share/man" man -L fr -E UTF-8 combustion 2>/dev/null | grep -q 'CODE DE RETOUR' ||
    fail "man -L fr combustion does not show the French page"
MANPATH="$root/usr/share/man" man -L C -E UTF-8 combustion 2>/dev/null | grep -q 'SEE ALSO' ||
    fail "man -L C combustion does not show the English page"

doc="$root/usr/share/doc/combustion"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^combustion ($version) " ||
    fail "the Debian changelog's latest entry is not for $version"
cmp -s <(zcat "$doc/changelog.gz") "$work/source/CHANGELOG.md" || fail "the upstream changelog is not CHANGELOG.md"
cmp -s "$doc/copyright" "$work/source/debian/copyright" || fail "the installed copyright is not debian/copyright"

# The AppStream file, the desktop entry it launches, and the icon they show.
metainfo="$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')"
[ "$(wc -l <<<"$metainfo")" -eq 1 ] && [ -f "$metainfo" ] || fail "not one metainfo file: $metainfo"
id="$(basename "$metainfo" .metainfo.xml)"
appstream_output="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || fail "appstreamcli: $appstream_output"
if grep -E '^[EW]:' <<<"$appstream_output"; then fail "appstreamcli: $appstream_output"; fi
grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo file's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable $id.desktop"
# The releases are upstream's list, CHANGELOG.md's headings.
release_date="$(sed -n "s/^## $upstream (\\([0-9-]*\\))\$/\\1/p" "$work/source/CHANGELOG.md")"
[ -n "$release_date" ] || fail "CHANGELOG.md has no heading for $upstream"
[ "$(grep -o '<release [^>]*>' "$metainfo")" = "<release version=\"$upstream\" date=\"$release_date\"/>" ] ||
    fail "the releases are not $upstream of $release_date: $(grep -o '<release [^>]*>' "$metainfo")"
tr -d ' \n' <"$metainfo" | grep -qF '<recommends><control>keyboard</control></recommends>' ||
    fail "the keyboard control is not recommended"
if grep -q '<requires>' "$metainfo"; then fail "the metadata requires: $(grep -A2 '<requires>' "$metainfo")"; fi
# The settings a maintainer gives: another id, and screenshots from a public address.
cmake -S "$work/source" -B "$work/settings" -G Ninja -DCOMBUSTION_TESTS=OFF \
    -DCOMBUSTION_APP_ID=org.example.school.combustion -DCOMBUSTION_SCREENSHOT_URL=https://example.org/combustion/ \
    >/dev/null
set_metainfo="$work/settings/packaging/org.example.school.combustion.metainfo.xml"
appstream_output="$(appstreamcli validate --no-net "$set_metainfo" 2>&1)" || fail "appstreamcli with the settings: $appstream_output"
if grep -E '^[EW]:' <<<"$appstream_output"; then fail "appstreamcli with the settings: $appstream_output"; fi
for picture in title equation bravo; do
    grep -qF "<image type=\"source\">https://example.org/combustion/$picture.png</image>" "$set_metainfo" ||
        fail "no screenshot $picture.png from the address set"
done
if grep -q '<screenshot' "$metainfo"; then fail "the package's metadata has screenshots with no address set"; fi
entry="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
command="$(sed -n 's/^Exec=//p' "$entry")"
[ "$command" = "combustion --window" ] || fail "the desktop entry runs $command"
[ "$(sed -n 's/^Categories=//p' "$entry")" = "Education;Science;Chemistry;" ] ||
    fail "the desktop entry's categories: $(sed -n 's/^Categories=//p' "$entry")"
icon="$(sed -n 's/^Icon=//p' "$entry")"
for size in 16 22 24 32 48 64 128 256 512; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" | grep -q "PNG image data, $size x $size," ||
        fail "no ${size}x$size icon"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon"

# The window opens SDL2 with dlopen, so that the other front ends start without its libraries: the
# program is not linked with it, starts without it, and --window says why it cannot open. The
# package depends on an SDL2 with every function the program looks up, by the versions of
# Debian's symbols file for the library, so that the menu entry's window opens wherever the
# package is installed.
if readelf -d "$program" | grep -q 'NEEDED.*libSDL2'; then fail "the program is linked with SDL2"; fi
mkdir "$work/no-sdl"
: >"$work/no-sdl/libSDL2-2.0.so.0"
printf ' 2\r34\r34\r51\r' | LD_LIBRARY_PATH="$work/no-sdl" "$program" | grep -q 'BRAVO' ||
    fail "the scripted mode does not play with a broken SDL2 in the way"
if LD_LIBRARY_PATH="$work/no-sdl" "$program" --window </dev/null >/dev/null 2>"$work/no-sdl.err"; then
    fail "--window started without SDL2"
fi
grep -q 'SDL2' "$work/no-sdl.err" || fail "--window without SDL2 says: $(cat "$work/no-sdl.err")"
symbols="$(dpkg-query --control-path libsdl2-2.0-0 symbols)"
needed="$(LC_ALL=C join <(strings "$program" | grep -x 'SDL_[A-Za-z0-9_]*' | LC_ALL=C sort -u) \
    <(sed -n 's/^ \(SDL_[A-Za-z0-9_]*\)@Base \([^ ]*\).*/\1 \2/p' "$symbols" | LC_ALL=C sort) |
    cut -d ' ' -f 2 | sort -V | tail -n 1)"
[ -n "$needed" ] || fail "no SDL function of $symbols found in the program"
floor="$(grep -o 'libsdl2-2\.0-0 (>= [^)]*)' <<<"$depends" | sed 's/.*>= //; s/)$//')"
[ -n "$floor" ] || fail "Depends has no versioned libsdl2-2.0-0: $depends"
dpkg --compare-versions "$floor" ge "$needed" ||
    fail "Depends asks for SDL2 $floor, the functions the program opens need $needed"

# hardening-check on the program as installed. Control-flow protection shows only where the C
# library's start files carry its mark too (Debian 12's do not, so the linker cannot mark the
# program): there the check asks for -fcf-protection's instructions in the program's code.
printf 'int main() { return 0; }\n' >"$work/mark.cpp"
g++ -fcf-protection "$work/mark.cpp" -o "$work/mark"
hardening_options=()
if ! readelf -n "$work/mark" | grep -q 'x86 feature: IBT, SHSTK'; then
    hardening_options=(--nocfprotection)
    [ "$(objdump -d "$program" | grep -c endbr64)" -gt 100 ] || fail "the program's code has no -fcf-protection"
fi
hardening="$(hardening-check "${hardening_options[@]}" "$program")" || fail "hardening-check: $hardening"
echo "package test: hardening-check ${hardening_options[*]}:$(tail -n +2 <<<"$hardening" | tr -s ' \n' ' ')" >&2

# The entry's command as a launcher runs it: from the menu, input from /dev/null, output to a log.
# Its window opens, a key reaches it and it goes on waiting in the game, with nothing on standard
# output: the scripted mode would have written the title and ended at once.
result="$(PATH="$root/usr/games:$PATH" xvfb-run -a bash -c '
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
    echo played' _ "$work")"
[ "$result" = played ] || fail "the desktop entry's command $result: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "the desktop entry's command wrote to standard output: $(head -c 200 "$work/stdout")"
echo "package test: the package passed its checks" >&2

bash "$top/tests/package/revisions.sh" "$dsc" "$work/revisions"
bash "$top/tests/package/install_test.sh" "$deb" "$dsc" \
    "$work/revisions/backport/combustion_$upstream-1~bpo12+1_$architecture.deb"

if [ "${COMBUSTION_REPRODUCIBLE:-1}" = 0 ]; then
    echo "package test: SKIPPED the second build of the reproducibility check (COMBUSTION_REPRODUCIBLE=0)" >&2
else
    bash "$top/tests/package/reproducible.sh" "$work/first"
fi
echo "package test: passed" >&2
