#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole session in a real terminal: the program in a 40 x 25 tmux pane, driven by keys as a
# pupil would type them, checked on what the pane shows.
#   bash terminal_session.sh /path/to/combustion
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../support/tmux_pane.sh" terminal_session "$@"

command_line="env -u LC_ALL -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 LC_CTYPE=C.UTF-8"
command_line+=" sh -c '$(printf '%q' "$program"); echo \"exit=\$?\"; sleep 120'"
tmux_ -f /dev/null new-session -d -x 40 -y 25 "$command_line" || fail "tmux could not start"

# The title, in brown on bright white (or their nearest of 256 colours).
await_row 5 'Combustion' 30
title_colours=$(tmux_ capture-pane -p -e -S 4 -E 4)
case "$title_colours" in
    *'38;5;130'* | *'38;2;170;85;0'*) ;;
    *) fail "title text not brown: $(printf '%q' "$title_colours")" ;;
esac
case "$title_colours" in
    *'48;5;231'* | *'48;2;255;255;255'*) ;;
    *) fail "background not bright white: $(printf '%q' "$title_colours")" ;;
esac
tmux_ send-keys Space

# The first equation: carbon count in columns 4-5 of row 11, hydrogen count in columns 8-9.
prompt_a='^a= \? *$'
await_row 14 "$prompt_a" 15
counts=$(row 11)
carbons=$(echo "${counts:3:2}" | tr -d ' ')
hydrogens=$(echo "${counts:7:2}" | tr -d ' ')
case "$carbons$hydrogens" in
    '' | *[!0-9]*) fail "no atom counts on row 11: '$counts'" ;;
esac
half=$((hydrogens / 2))
a=$(( half % 2 == 0 ? 1 : 2 ))
c=$((a * carbons))
d=$((a * half))
b=$((c + a * half / 2))

answer() {
    await_row 14 "$1" 10
    tmux_ send-keys -l "$2"
    tmux_ send-keys Enter
}
answer "$prompt_a" "$a"
answer '^c=\? *$' "$c"
answer '^d=\? *$' "$d"
answer '^b=\? *$' "$b"
await_row 18 'BRAVO !' 10

# The next equation asks again what the carried answers do not solve; Ctrl+C at that prompt. Its
# number (row 1, column 30) tells the new screen from the old one; if the carried answers solve it
# outright, it is BRAVO again and one more key.
equation_number() { local line; line=$(row 1); echo "${line:29:5}" | tr -d ' '; }
any_prompt='^(a= \?|[cdb]=\?) *$'
state=""
for equation in 2 3 4 5 6; do
    tmux_ send-keys Space
    deadline=$((SECONDS + 10))
    until [ "$(equation_number)" = "$equation" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "equation $equation never came"
        sleep 0.1
    done
    state=""
    while [ -z "$state" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "equation $equation: neither a prompt nor BRAVO"
        if row 14 | grep -Eq -- "$any_prompt"; then
            state=prompt
        elif row 18 | grep -Fq 'BRAVO !'; then
            state=solved
        else
            sleep 0.1
        fi
    done
    [ "$state" = prompt ] && break
done
[ "$state" = prompt ] || fail "no prompt in five equations"

tmux_ send-keys C-c
await_text '*Break*' 10
await_text 'Hit any key to return to system' 10
# The stop pauses and then discards what was typed meanwhile: the key must come after that.
sleep 0.8
tmux_ send-keys Space
await_text 'exit=0' 10
[ "$(tmux_ display-message -p '#{alternate_on}')" = 0 ] || fail "the pane was left in the alternate screen"
pane | grep -Fq 'Combustion' && fail "the program's screen is still shown after the exit"

echo "terminal_session: passed (C${carbons}H${hydrogens}: a=$a b=$b c=$c d=$d)"
