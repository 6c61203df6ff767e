#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in real terminals of other kinds and set-ups, in tmux panes, checked on what the
# pane shows: one cursor at the right cell on terminals of fewer abilities, the display cleared at
# the end without an alternate screen, a report repeated on standard error, the display on the
# controlling terminal with standard output redirected, a window too small, a larger one.
#   bash terminal_abilities.sh /path/to/combustion
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../support/tmux_pane.sh" terminal_abilities "$@"
work=$(mktemp -d)  # no spaces: it goes into the panes' command lines unquoted
trap 'cleanup_tmux; rm -rf "$work"' EXIT

cursor() { tmux_ display-message -p -t "$session" '#{cursor_y},#{cursor_x},#{cursor_flag}'; }

# Starts a session of $2 x $3 named $1 running the shell command $4 with TERM=$5; it stays open.
start() {
    session=$1
    local command_line="env -u LC_ALL -u NO_COLOR TERM=$5 LANG=C.UTF-8 LC_CTYPE=C.UTF-8"
    command_line+=" sh -c '$4; echo \"exit=\$?\"; sleep 120'"
    tmux_ -f /dev/null new-session -d -s "$1" -x "$2" -y "$3" "$command_line" || fail "tmux could not start"
}
quoted_program=$(printf '%q' "$program")

# The cells that show a cursor, as row,column,B|U counted from 1: B where the cell's background
# (after reverse video) is not the one most cells have, U where it is underlined; "!" after the
# mark when its foreground and background are the same colour. The attributes carry over from
# line to line in tmux's capture.
marked_cells() {
    tmux_ capture-pane -p -e -N -t "$session" | perl -CS -ne '
        BEGIN { our ($fg, $bg, $reverse, $underline, $row) = ("f", "b", 0, 0, 0); our @cells; our %backgrounds }
        chomp; $row++; my $column = 0;
        while (/\G(?:\e\[([0-9;:]*)m|(.))/gcs) {
            if (defined $1) {
                my @p = split /;/, $1; @p = (0) unless @p;
                for (my $i = 0; $i < @p; $i++) {
                    my $x = $p[$i] eq "" ? 0 : $p[$i];
                    if ($x eq "38" || $x eq "48") {
                        my $n = ($p[$i + 1] // 0) == 5 ? 2 : 4;
                        my $color = join(":", @p[$i + 1 .. $i + $n]);
                        if ($x eq "38") { $fg = $color } else { $bg = $color }
                        $i += $n; next;
                    }
                    if ($x eq "0") { ($fg, $bg, $reverse, $underline) = ("f", "b", 0, 0) }
                    elsif ($x eq "7") { $reverse = 1 } elsif ($x eq "27") { $reverse = 0 }
                    elsif ($x =~ /^4(:[1-5])?$/) { $underline = 1 } elsif ($x eq "24" || $x eq "4:0") { $underline = 0 }
                    elsif ($x =~ /^(3|9)[0-7]$/) { $fg = $x } elsif ($x eq "39") { $fg = "f" }
                    elsif ($x =~ /^(4|10)[0-7]$/) { $bg = $x } elsif ($x eq "49") { $bg = "b" }
                }
            } else {
                $column++;
                # Colours named by their role, so that 31 and 41 are both "red".
                my ($f, $b) = map { my $c = $_; $c =~ s/^(?:3|4)([0-7])$/$1/; $c =~ s/^(?:9|10)([0-7])$/1$1/; $c } ($fg, $bg);
                ($f, $b) = ($b eq "b" ? "B" : $b, $f eq "f" ? "F" : $f) if $reverse;
                push @cells, [$row, $column, $f, $b, $underline];
                $backgrounds{$b}++;
            }
        }
        END {
            my ($usual) = sort { $backgrounds{$b} <=> $backgrounds{$a} } keys %backgrounds;
            for my $c (@cells) {
                my ($r, $col, $f, $b, $u) = @$c;
                my $mark = $u ? "U" : $b ne $usual ? "B" : next;
                print "$r,$col,$mark", ($f eq $b ? "!" : ""), "\n";
            }
        }' | tr '\n' ' ' | sed 's/ $//'
}

# What is wrong with the one cursor the user sees, or nothing. $1: the drawn block expected at $3
# (B, U or none); $2: the terminal's own cursor (hidden, or shown at $3); $3: row,column.
cursor_problem() {
    local marks terminal
    marks=$(marked_cells)
    terminal=$(cursor)
    local y=${terminal%%,*} rest=${terminal#*,}
    local x=${rest%%,*} flag=${rest#*,}
    if [ "$1" = none ]; then
        [ -z "$marks" ] || { echo "no block expected, the pane shows $marks"; return; }
    else
        [ "$marks" = "$3,$1" ] || { echo "block $1 expected at $3 alone, in two colours, the pane shows '$marks'"; return; }
    fi
    if [ "$2" = hidden ]; then
        [ "$flag" = 0 ] || echo "the terminal's cursor is visible at $((y + 1)),$((x + 1))"
    else
        [ "$flag" = 1 ] || { echo "the terminal's cursor is hidden"; return; }
        [ "$((y + 1)),$((x + 1))" = "$3" ] || echo "the terminal's cursor is at $((y + 1)),$((x + 1)), not $3"
    fi
}

# Waits until the cursor is as cursor_problem's arguments $2 to $4 say; $1 names the state.
await_cursor() {
    local deadline=$((SECONDS + 10)) problem
    while :; do
        problem=$(cursor_problem "$2" "$3" "${4:-}")
        [ -z "$problem" ] && return 0
        [ "$SECONDS" -le "$deadline" ] || fail "$1: $problem"
        sleep 0.1
    done
}

# Until the program has the pane's terminal in raw mode: keys typed before would be the shell's.
await_raw_mode() {
    local tty deadline=$((SECONDS + 15))
    tty=$(tmux_ display-message -p -t "$session" '#{pane_tty}')
    until stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'; do
        [ "$SECONDS" -le "$deadline" ] || fail "the terminal never went to raw mode"
        sleep 0.1
    done
}

# The stop's key prompt discards what was typed during its pause: a key again until the exit.
press_until_exit() {
    local deadline=$((SECONDS + 15))
    until pane | grep -Fq 'exit=0'; do
        [ "$SECONDS" -le "$deadline" ] || fail "the program did not end"
        tmux_ send-keys -t "$session" Space
        sleep 0.5
    done
}

# 1 and 2: the cursor on each terminal type, at the title (no entry: hidden, or on the last cell
# of the grid where it cannot be hidden), and in an entry on each kind of cell: a blank the prompt
# wrote, a typed character, the same in insert mode, a blank left by a clear after "Redo from
# start" and one that a scroll brought in. In overtype it is the drawn block in two colours where
# the terminal shows it and can hide its own cursor, else the terminal's own cursor on the cell
# with nothing drawn under it; the same in insert mode with an underline. After the stop, nothing
# of the program left on the screen.
#   TERM             title   overtype block, cursor   insert block, cursor
cursor_table="
    linux            hidden  B hidden                 none cell
    ansi             last    none cell                none cell
    vt100            last    none cell                none cell
    xterm            hidden  B hidden                 U hidden
    screen           hidden  B hidden                 U hidden
    screen-256color  hidden  B hidden                 U hidden
    tmux-256color    hidden  B hidden                 U hidden
    xterm-256color   hidden  B hidden                 U hidden"
# The last row that holds a prompt.
prompt_row() { pane | grep -n '^a= ?' | tail -1 | cut -d: -f1; }
# A wrong entry, then its message and the next prompt, which may stand on older text.
redo_from_start() {
    local deadline=$((SECONDS + 10))
    tmux_ send-keys -t "$session" -l '2,5'
    await_row "$(prompt_row)" '^a= \? 2,5' 10
    tmux_ send-keys -t "$session" Enter
    until row "$(prompt_row)" | grep -Evq '^a= \? 2,5'; do
        [ "$SECONDS" -le "$deadline" ] || fail "no new prompt after \"Redo from start\""
        sleep 0.1
    done
}
while read -r term title full_block full_cursor half_block half_cursor; do
    [ -n "$term" ] || continue
    start "cursor-$term" 40 25 "$quoted_program" "$term"
    await_row 23 'Appuyez sur une touche' 30
    if [ "$title" = hidden ]; then
        await_cursor "$term title" none hidden
    else
        await_cursor "$term title" none shown 25,40
    fi
    tmux_ send-keys -t "$session" Space
    await_row 14 '^a= \? *$' 15
    await_cursor "$term, a blank after the prompt" "$full_block" "$full_cursor" 14,6
    tmux_ send-keys -t "$session" -l 12
    tmux_ send-keys -t "$session" Left
    await_row 14 '^a= \? 12 *$' 10
    await_cursor "$term, a typed character" "$full_block" "$full_cursor" 14,7
    tmux_ send-keys -t "$session" IC
    await_cursor "$term, insert mode" "$half_block" "$half_cursor" 14,7
    tmux_ send-keys -t "$session" IC Escape
    await_row 14 '^a= \? *$' 10
    # The prompts go to rows 17, 20 and 23 (over the note's text), then the window scrolls.
    for place in "17 a cleared blank after \"Redo from start\"" "20 the same again" "23 a character of the note" \
                 "24 a blank the scroll brought in"; do
        redo_from_start
        [ "$(prompt_row)" = "${place%% *}" ] || fail "$term: the prompt is on row $(prompt_row), not ${place%% *}"
        await_cursor "$term, ${place#* }" "$full_block" "$full_cursor" "${place%% *},6"
    done
    tmux_ send-keys -t "$session" C-c
    await_text 'Hit any key to return to system' 10
    press_until_exit
    pane | grep -Eq 'Break|Hit any key|a= \?' && fail "$term: the program's screen is still shown after the exit"
done <<<"$cursor_table"

# 3: standard input piped, the grid on the terminal: the report that ends the run is repeated on
# standard error once the terminal is restored.
printf ' 1\r' >"$work/in.txt"
start report 40 25 "cat $work/in.txt | $quoted_program" xterm-256color
await_text 'exit=1' 15
tmux_ capture-pane -p -J -t "$session" | grep -Eq '^combustion: Input past end of file in module COMBUSTN at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
    fail "no report on standard error"

# A standard output that cannot be written, with the keys from the terminal: full, closed, or a
# pipe whose reader is gone (the program starts half a second later). The program's line on
# standard error stays on the screen once the terminal is put back, and the status is 1.
n=0
while IFS='|' read -r redirection reason; do
    [ -n "$redirection" ] || continue
    n=$((n + 1))
    start "unwritable-$n" 60 25 "{ sleep 0.5; $quoted_program $redirection; echo status=\$? >&2; } 3>&1 | true" xterm-256color
    await_text 'exit=' 15
    tmux_ capture-pane -p -J -t "$session" | grep -Fxq "combustion: impossible d'écrire sur la sortie standard : $reason" ||
        fail "standard output $redirection: the message is not on the screen"
    pane | grep -q '^status=1$' || fail "standard output $redirection: the status is not 1"
done <<'END'
>/dev/full|No space left on device
>&-|Bad file descriptor
>&3|Broken pipe
END

# 4: only standard output redirected, standard error closed: the display on the controlling
# terminal shows what acts on it (the screen cleared, the echo and its cursor at row 14, column 1
# where locate left the display's cursor, the key labels) and nothing that went to the file.
start redirected 40 25 "$quoted_program > $work/out.txt 2>&-" xterm-256color
await_raw_mode
tmux_ send-keys -t "$session" Space
tmux_ send-keys -t "$session" -l 12
await_row 14 '^12 *$' 15
await_cursor "redirected entry" B hidden 14,3
tmux_ send-keys -t "$session" C-t
await_row 25 '^1 +2 +3 +4 +5 *$' 10
[ "$(pane | grep -c '[^ ]')" = 2 ] || fail "more on the display than the echo and the key labels"
pid=$(pgrep -P "$(tmux_ display-message -p -t "$session" '#{pane_pid}')" -f "$program" | head -1)
[ -n "$pid" ] || fail "the program's process is not found"
[ -e "/proc/$pid/fd/2" ] && fail "the program opened a descriptor on 2: $(readlink "/proc/$pid/fd/2")"
ls -l "/proc/$pid/fd" | grep -q ' [3-9] -> /dev/tty$' || fail "the display is not on a descriptor of its own"
tmux_ send-keys -t "$session" Enter
tmux_ send-keys -t "$session" C-c
await_text 'exit=0' 10
grep -aq 'a= ? 12' "$work/out.txt" || fail "the entry is not in the file"

# The file is what the same keys give with no display. Typed ahead, before the program starts,
# the title's wait ends at its first poll as in the scripted mode, so the equation is the same.
keys=' 12\024\r\003'
start typed-ahead 40 25 "stty raw -echo; sleep 2; $quoted_program > $work/typed.txt; stty sane" xterm-256color
await_raw_mode
tmux_ send-keys -t "$session" -l ' 12'
tmux_ send-keys -t "$session" C-t Enter C-c
await_text 'exit=0' 15
printf "$keys" | "$program" > "$work/filter.txt"
cmp -s "$work/typed.txt" "$work/filter.txt" || fail "the file differs from the output of the same keys with no display"

# No terminal to open (a new session has no controlling terminal): the keys alone, as before.
start no-display 40 25 "setsid -w $quoted_program > $work/keys.txt" xterm-256color
await_raw_mode
tmux_ send-keys -t "$session" Space
tmux_ send-keys -t "$session" -l 7
tmux_ send-keys -t "$session" Enter C-c
await_text 'exit=0' 15
grep -aq 'a= ? 7' "$work/keys.txt" || fail "the keys did not reach the program"
pane | grep -q '^exit=0$' || fail "something was drawn"
[ "$(pane | grep -c '[^ ]')" = 1 ] || fail "something was drawn"

# 5: too small a window says what is needed; a key typed meanwhile waits until the grid is shown,
# and then passes the title.
start small 30 10 "$quoted_program" xterm-256color
await_text 'Fenêtre trop petite' 15
pane | tr '\n' ' ' | grep -Fq '40 colonnes sur 24 lignes' || fail "the message does not say 40 x 24"
tmux_ send-keys -t "$session" Space
sleep 0.5
tmux_ resize-window -t "$session" -x 40 -y 24
await_row 14 '^a= \? *$' 15

# 6: a larger window: the grid centred, framed in the border colour (bright white once the quiz
# has set its colours). tmux-256color has no background-colour erase, so the frame is written out.
# Without the explanations, whose panel would take the rows under the grid (terminal_explanations).
start large 50 31 "$quoted_program --sans-explications" tmux-256color
await_row 8 '^ {19}Combustion' 30
frame=$(tmux_ capture-pane -p -e -N -t "$session" -S 0 -E 0)
case "$frame" in
    *'48;5;231m'*) ;;
    *) fail "the frame above the grid is not bright white: $(printf '%q' "$frame")" ;;
esac
[ -z "$(row 1 | tr -d ' \n')" ] || fail "the frame holds text"
tmux_ send-keys -t "$session" Space
await_row 17 '^     a= \? *$' 15
await_cursor "large entry" B hidden 17,11

echo "terminal_abilities: passed"
