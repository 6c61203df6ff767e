#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's full screen (Alt+Enter) and 4:3 shape (Alt+Backspace) on a real X server (Xvfb),
# with a window manager (openbox) and without one: full screen covers the display either way, each
# toggle comes back to the window it left, and at each step PrtSc saves the picture as the window
# shows it, at its scale and in its shape, which the screen then shows pixel for pixel (PrtSc
# without a window manager, Alt+Ins under openbox, which takes PrtSc for itself, as the title then
# says). The title reads as UTF-8 either way, and names the folder of a saved picture; the bell
# without a sound card writes nothing on standard error. On a 1366 x 768 screen with a panel, the
# 4:3 shape keeps the window inside the work area.
#   bash window_toggles.sh path/to/combustion path/to/window_screenshot_check
set -euo pipefail

program="$(realpath "$1")"
check="$(realpath "$2")"

if [ -z "${COMBUSTION_IN_XVFB:-}" ]; then
    command -v openbox >/dev/null || { echo "openbox is not installed (apt-get install openbox)" >&2; exit 1; }
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    for manager in ${COMBUSTION_WINDOW_MANAGERS:-none openbox openbox-1366x768}; do
        size=1280x1024
        [ "$manager" = openbox-1366x768 ] && size=1366x768
        mkdir "$work/screen-$manager"
        COMBUSTION_IN_XVFB=$manager xvfb-run -a -s "-screen 0 ${size}x24 -fbdir $work/screen-$manager -nolisten tcp" \
            bash "$0" "$program" "$check" "$work"
    done
    exit
fi
manager=$COMBUSTION_IN_XVFB
small_screen=
if [ "$manager" = openbox-1366x768 ]; then
    manager=openbox
    small_screen=yes
fi
work="$3"
screen_file="$work/screen-$manager/Xvfb_screen0"
rm -rf "$work/pictures" && mkdir "$work/pictures"
cd "$work/pictures"

pids=()
fail() {
    echo "FAIL (window manager: $manager): $*" >&2
    kill "${pids[@]}" 2>/dev/null
    exit 1
}

if [ "$manager" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi
if [ -n "$small_screen" ]; then
    # A panel along the bottom, 40 pixels high, which the desktop's work area leaves out.
    xmessage -geometry 1366x40+0+728 -name panel panel >/dev/null 2>&1 &
    pids+=($!)
    panel=$(timeout 10 xdotool search --sync --onlyvisible --class xmessage | head -1) || fail "no panel appeared"
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1365"
    for _ in $(seq 50); do
        xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1366, 728' && break
        sleep 0.1
    done
fi
"$program" --window </dev/null >"$work/log" 2>"$work/errors" &
pid=$!
pids+=("$pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Combustion') || fail "no window appeared"
# A window manager gives the focus to the window it activates; without one, focus is set directly.
if [ "$manager" = openbox ]; then
    xdotool windowactivate --sync "$window"
else
    xdotool windowfocus --sync "$window"
fi

# The window's place on the screen and its size, as left,top,width,height (xdotool's position is
# off by the frame a window manager adds).
geometry() {
    xwininfo -id "$window" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x "," y "," w "," h }'
}
# Waits until the window's size is $1 (WIDTHxHEIGHT); $2 names the step.
await_size() {
    local deadline=$((SECONDS + 10)) g
    while :; do
        g=$(geometry)
        [ "$(echo "$g" | cut -d, -f3)x$(echo "$g" | cut -d, -f4)" = "$1" ] && return 0
        [ "$SECONDS" -le "$deadline" ] || fail "$2: the window is $(echo "$g" | cut -d, -f3-), not $1"
        sleep 0.1
    done
}
# PrtSc, then the saved picture's size must be $1 and the window on the screen must show it; $2
# names the step. On a busy machine the last key may not be drawn yet: a few tries. Openbox takes
# PrtSc for itself, as many desktops do: there it is Alt+Ins.
save_key=Print
[ "$manager" = openbox ] && save_key=alt+Insert
pictures=0
saved_as_shown() {
    local try picture size
    for try in 1 2 3 4 5; do
        pictures=$((pictures + 1))
        xdotool key "$save_key"
        local deadline=$((SECONDS + 10))
        until [ "$(ls combustion-*.png 2>/dev/null | wc -l)" -ge "$pictures" ]; do
            [ "$SECONDS" -le "$deadline" ] || fail "$2: PrtSc saved no picture"
            sleep 0.05
        done
        sleep 0.3
        picture=$(ls -t combustion-*.png | head -1)
        size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$picture")
        [ "$size" = "$1" ] || fail "$2: the picture is $size, not $1"
        IFS=, read -r x y w h <<<"$(geometry)"
        "$check" --pointer 1279 1023 "$screen_file" "$picture" "$x" "$y" "$w" "$h" >/dev/null && return 0
        sleep 0.5
    done
    "$check" --pointer 1279 1023 "$screen_file" "$picture" "$x" "$y" "$w" "$h" >&2 || true
    fail "$2: the window differs from $picture"
}

# The title as a desktop reads it, in UTF-8 and in the older encodings; under openbox, which
# takes PrtSc, it says that Alt+Ins saves the picture.
title="Combustion — équations de combustion"
[ "$manager" = openbox ] && title="$title — Alt+Inser enregistre l'image"
# The program explains: F12 shows its panel.
title="$title — F12 : explications"
utf8_title() { xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
for _ in $(seq 50); do
    [ "$(utf8_title)" = "$title" ] && break
    sleep 0.1
done
[ "$(utf8_title)" = "$title" ] || fail "the title reads $(xprop -id "$window" _NET_WM_NAME)"
[ "$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME)" = "WM_NAME(COMPOUND_TEXT) = \"$title\"" ] ||
    fail "the older title reads $(xprop -id "$window" WM_NAME)"

if [ -n "$small_screen" ]; then
    # A 960 x 600 window on 1366 x 768 less the panel: in the 4:3 shape it would be 120 pixels
    # taller, more than the work area holds: it takes what the work area gives, frame included.
    await_size 960x600 "the first window"
    xdotool key alt+BackSpace
    for _ in $(seq 50); do
        [ "$(geometry | cut -d, -f4)" != 600 ] && break
        sleep 0.1
    done
    sleep 0.3
    IFS=, read -r x y w h <<<"$(geometry)"
    frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
    IFS=', ' read -r _ _ frame_top frame_bottom <<<"$frame"
    [ "$h" -gt 600 ] && [ "$((y - ${frame_top:-0}))" -ge 0 ] && [ "$((y + h + ${frame_bottom:-0}))" -le 728 ] ||
        fail "4:3 on a small screen: the window stands at $x,$y,$w,$h (frame $frame), past the work area"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    kill "${pids[@]}" 2>/dev/null || true
    echo "window toggles (openbox, 1366 x 768 with a panel): 4:3 keeps the window inside the work area"
    exit 0
fi

# The pointer in the screen's corner, left out of the comparisons: outside the window until it
# covers the screen.
xdotool mousemove 1279 1023
sleep 0.5
await_size 960x600 "the first window"
saved_as_shown 960x600 "the first window"
# The title names the picture and its folder, by its whole path.
case "$(utf8_title)" in
    "Combustion — image combustion-"*".png enregistrée dans $(pwd -P)") ;;
    *) fail "after PrtSc the title reads $(utf8_title)" ;;
esac

# Full screen, 4:3 there, back to a window (in 4:3: the factor it had), square again.
xdotool key alt+Return
await_size 1280x1024 "full screen"
saved_as_shown 1280x800 "full screen"
xdotool key alt+BackSpace
sleep 0.3
saved_as_shown 1280x960 "full screen, 4:3"
xdotool key alt+Return
await_size 960x720 "a window again, 4:3"
saved_as_shown 960x720 "a window again, 4:3"
xdotool key alt+BackSpace
await_size 960x600 "square pixels again"
saved_as_shown 960x600 "square pixels again"

# The other way round: 4:3 first, then full screen and back.
xdotool key alt+BackSpace
await_size 960x720 "4:3"
xdotool key alt+Return
await_size 1280x1024 "full screen from 4:3"
saved_as_shown 1280x960 "full screen from 4:3"
xdotool key alt+Return
await_size 960x720 "back from full screen, 4:3"
xdotool key alt+BackSpace
await_size 960x600 "back to square pixels"
saved_as_shown 960x600 "back to square pixels"

# Into an equation, where Up rings the bell: with no sound card, a flash and no word on standard
# error.
xdotool key space
sleep 0.5
xdotool key Up
sleep 1
kill "$pid"
wait "$pid" 2>/dev/null || true
[ ! -s "$work/errors" ] || fail "standard error got: $(cat "$work/errors")"
kill "${pids[@]}" 2>/dev/null || true
echo "window toggles (window manager: $manager): each comes back; PrtSc saves what the window shows"
