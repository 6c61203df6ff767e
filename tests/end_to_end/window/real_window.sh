#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window front end on a real X server (Xvfb), started as a desktop launcher starts it: standard
# input from /dev/null, standard output to a log. Keys typed with xdotool on a French layout reach
# the program (é included), and the window shows, pixel for pixel, the pictures the program saves
# on PrtSc.
#   bash real_window.sh path/to/combustion path/to/window_screenshot_check
set -euo pipefail

program="$(realpath "$1")"
check="$(realpath "$2")"

if [ -z "${COMBUSTION_IN_XVFB:-}" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/screen"
    COMBUSTION_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -fbdir $work/screen -nolisten tcp" \
        bash "$0" "$program" "$check" "$work"
    exit
fi
work="$3"
screen_file="$work/screen/Xvfb_screen0"
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

setxkbmap fr
"$program" --window </dev/null >"$work/log" 2>"$work/errors" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Combustion') || fail "no window appeared"
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# Saves a picture with PrtSc, waits for it, and checks the window against it. On a busy machine
# the program may not have drawn the last key yet when PrtSc comes, so a few tries are allowed.
pictures=0
screenshot_matches() {
    local try picture
    for try in 1 2 3 4 5; do
        pictures=$((pictures + 1))
        xdotool key Print
        local deadline=$((SECONDS + 10))
        until [ "$(ls combustion-*.png 2>/dev/null | wc -l)" -ge "$pictures" ]; do
            [ "$SECONDS" -le "$deadline" ] || fail "PrtSc saved no picture"
            sleep 0.05
        done
        sleep 0.2
        picture=$(ls -t combustion-*.png | head -1)
        "$check" "$screen_file" "$picture" "$X" "$Y" "$WIDTH" "$HEIGHT" "$@" && return 0
        sleep 0.5
    done
    fail "the window differs from $picture"
}

sleep 0.5
screenshot_matches                      # the title
xdotool key space
sleep 0.3
xdotool type 'é'
sleep 0.3
screenshot_matches 14 0x82              # the entry line shows the é typed
xdotool key ctrl+Pause
# "*Break*", then the key prompt after its pause, which discards keys typed before it: a space
# every half second until one answers the prompt.
status=0
for _ in $(seq 40); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || break
    xdotool key space 2>/dev/null || true
done
kill -0 "$pid" 2>/dev/null && fail "the program did not stop after the key prompt"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/errors")"
[ ! -s "$work/log" ] || fail "standard output got: $(cat "$work/log")"

# SIGINT while the title waits for a key, blocked until an event: the program ends by the signal
# at once, as in a terminal. Job control on, so that the shell does not start it with SIGINT
# ignored, as it starts every background command otherwise.
set -m
"$program" --window </dev/null >"$work/log" 2>"$work/errors" &
pid=$!
set +m
timeout 20 xdotool search --sync --onlyvisible --name '^Combustion' >/dev/null || fail "no second window appeared"
sleep 0.5
kill -INT "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "SIGINT at the title did not end the program within 5 s"
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || fail "after SIGINT, exit status $status rather than the signal's 130"

# A record that cannot be used, started from a menu: the window says why, a key ends it with
# status 2, and standard error has the same line.
"$program" --window --bilan "$work/absent/bilan.csv" </dev/null >"$work/log" 2>"$work/errors" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Combustion') || fail "no refusal window appeared"
xdotool windowfocus --sync "$window"
sleep 0.5
pictures=$(ls combustion-*.png 2>/dev/null | wc -l)
screenshot_matches 5 0x6C               # "le dossier ... n'existe pas"
for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool key space 2>/dev/null || true
    sleep 0.25
done
status=0
wait "$pid" || status=$?
[ "$status" -eq 2 ] || fail "a refused record gave exit status $status rather than 2"
grep -q "n'existe pas" "$work/errors" || fail "standard error lacks the refusal: $(cat "$work/errors")"
[ -n "${COMBUSTION_KEEP_PICTURE:-}" ] && cp "$(ls -t combustion-*.png | head -1)" "$COMBUSTION_KEEP_PICTURE"
echo "real window: keys reached the program, the window equals the picture, status 0; SIGINT ends it; a refused record is shown"
