#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The explanations in a real terminal: at 80 x 25 the grid stands at the left edge, as it is, and
# the panel to its right says, after a wrong c, how many carbon atoms each side holds; under the
# grid in a narrower, taller terminal; none at 40 x 25, none with --sans-explications (the grid
# centred), and none in a redirected output.
#   bash terminal_explanations.sh /path/to/combustion
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../support/tmux_pane.sh" terminal_explanations "$@"

folder=$(mktemp -d)
cleanup() {
    cleanup_tmux
    rm -rf "$folder"
}
trap cleanup EXIT

environment="env -u LC_ALL -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 LC_CTYPE=C.UTF-8"
# start NAME COLUMNS ROWS OPTIONS...: the program in a window of its own.
start() {
    local name=$1 columns=$2 rows=$3
    shift 3
    tmux_ -f /dev/null new-session -d -s "$name" -x "$columns" -y "$rows" \
        "$environment sh -c '$(printf '%q' "$program") $* ; sleep 120'" || fail "tmux could not start"
    session=$name
}

# The title's key, then a right a, a wrong c, a right d and the right b, each at its prompt; the
# grid's rows are the pane's first 40 columns.
# Cut by characters, not bytes: the grid holds é and ê.
export LC_ALL=C.UTF-8
grid_row() {
    local line
    line=$(row "$1")
    line=${line:0:40}
    printf '%s\n' "${line%"${line##*[! ]}"}"
}
answer_with_a_wrong_c() {
    await_row 5 'Combustion' 30
    tmux_ send-keys -t "$session" x
    await_row 14 '^a= \?' 10
    local counts
    counts=$(grid_row 11)
    carbons=$(echo "${counts:2:3}" | tr -d ' ')
    local half=$(( $(echo "${counts:6:3}" | tr -d ' ') / 2 ))
    a=$(( half % 2 == 0 ? 1 : 2 ))
    local prompt value
    for prompt in 'a= ?' 'c=?' 'd=?' 'b=?'; do
        await_row 14 "^${prompt//\?/\\?}" 10
        case $prompt in
            a*) value=$a ;;
            c*) value=$((a * carbons + 1)) ;;
            d*) value=$((a * half)) ;;
            b*) value=$((a * carbons + a * half / 2)) ;;
        esac
        tmux_ send-keys -t "$session" -l "$value"
        tmux_ send-keys -t "$session" Enter
        typed+=("$value")
    done
    await_row 14 '^c=\?' 10
}
typed=()

# The panel's text: the columns right of the grid, rows joined by spaces.
panel_text() {
    local line
    pane | while IFS= read -r line; do printf '%s ' "$(echo "${line:40}" | sed 's/^ *//; s/ *$//')"; done
}

start wide 80 25 --serie 42
answer_with_a_wrong_c
await_text 'Explications' 10
deadline=$((SECONDS + 10))
expected="Carbone : à gauche $a x $carbons = $((a * carbons)) ; à droite c = $((a * carbons + 1)) (tapé) : $((a * carbons + 1)) ; pas autant."
until panel_text | grep -Fq -- "$expected"; do
    [ "$SECONDS" -le "$deadline" ] || fail "the panel never said: $expected"
    sleep 0.1
done
panel_text | grep -Fq 'c est refusé' || fail "no reason for c"
panel_text | grep -Fq "c = $((a * carbons)) " && fail "a line gives the value of c"
panel_text | grep -Fq 'Pour quitter' || fail "no help in the panel"
wide_grid=$(for r in $(seq 1 25); do grid_row "$r"; done)

# The same keys at 40 x 25: the same grid, and no panel anywhere.
start narrow 40 25 --serie 42
answer_with_a_wrong_c
sleep 0.5
pane | grep -Fq 'Explications' && fail "a panel at 40 columns"
narrow_grid=$(for r in $(seq 1 25); do grid_row "$r"; done)
[ "$wide_grid" = "$narrow_grid" ] || fail "the grid differs beside the panel:
$wide_grid
---
$narrow_grid"

# Narrower than 80 columns but taller than 25 rows: the grid at the top, the panel under it.
start tall 50 31 --serie 42
await_row 5 '^ {19}Combustion' 30
await_row 26 '^ Explications' 10

# A class test: no panel, the grid centred as without one.
start test 80 25 --serie 42 --sans-explications
await_text 'Combustion' 30
tmux_ send-keys -t "$session" x
await_text 'a= ?' 10
sleep 0.5
pane | grep -Fq 'Explications' && fail "a panel with --sans-explications"
row 14 | grep -Eq '^ {20}a= \?' || fail "the grid is not centred without the panel"

# Standard output redirected: the panel is on the terminal, never in the file.
# The same series draws the same compound: the values typed above, with the terminal showing only
# what acts on the display.
start redirected 80 25 --serie 42 ">$folder/out.txt"
sleep 1
tmux_ send-keys -t "$session" x
for value in "${typed[@]:0:4}"; do
    sleep 0.3
    tmux_ send-keys -t "$session" -l "$value"
    tmux_ send-keys -t "$session" Enter
done
await_text 'Carbone' 10
grep -aq 'Explications\|Carbone' "$folder/out.txt" && fail "the explanations reached the redirected output"

echo "terminal_explanations: ok"
