#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A class's series in a real terminal: ten equations solved in a tmux pane with --serie, the pupil
# taking their time at the key waits, then the same keys given to the filter with the same series.
# Both records hold the same ten equations, as every pupil of the class gets them.
#   bash terminal_series.sh /path/to/combustion
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../support/tmux_pane.sh" terminal_series "$@"

folder=$(mktemp -d)
cleanup() {
    cleanup_tmux
    rm -rf "$folder"
}
trap cleanup EXIT

command_line="env -u LC_ALL -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 LC_CTYPE=C.UTF-8"
command_line+=" sh -c '$(printf '%q' "$program") --serie 42 --bilan $folder/terminal.csv; echo \"exit=\$?\"; sleep 120'"
tmux_ -f /dev/null new-session -d -x 40 -y 25 "$command_line" || fail "tmux could not start"

keys=""  # what the pupil typed, as the filter reads it
# A key wait that lasts: without the series, each of its moments would draw a value.
key_after_a_while() {
    sleep 0.4
    tmux_ send-keys x
    keys+="x"
}

await_row 5 'Combustion' 30
key_after_a_while
for equation in $(seq 1 10); do
    answered=""
    deadline=$((SECONDS + 20))
    until row 18 | grep -Fq 'BRAVO !'; do
        [ "$SECONDS" -le "$deadline" ] || fail "equation $equation is not solved"
        line=$(row 14)
        if [[ $line =~ ^([acdb])=\ ?\? ]] && [[ $answered != *"${BASH_REMATCH[1]}"* ]]; then
            slot=${BASH_REMATCH[1]}
            counts=$(row 11)
            carbons=$(echo "${counts:3:2}" | tr -d ' ')
            half=$(( $(echo "${counts:7:2}" | tr -d ' ') / 2 ))
            a=$(( half % 2 == 0 ? 1 : 2 ))
            case $slot in
                a) value=$a ;;
                c) value=$((a * carbons)) ;;
                d) value=$((a * half)) ;;
                b) value=$((a * carbons + a * half / 2)) ;;
            esac
            tmux_ send-keys -l "$value"
            tmux_ send-keys Enter
            keys+="$value"$'\r'
            answered+=$slot
        else
            sleep 0.05
        fi
    done
    filter_keys=$keys
    key_after_a_while
    deadline=$((SECONDS + 10))
    while row 18 | grep -Fq 'BRAVO !'; do
        [ "$SECONDS" -le "$deadline" ] || fail "BRAVO's key brought no equation after equation $equation"
        sleep 0.05
    done
done

await_row 14 '^([acdb])= ?\?' 10
tmux_ send-keys C-c
await_text 'Hit any key to return to system' 10
sleep 0.8
tmux_ send-keys Space
await_text 'exit=0' 10

# The same keys to the filter, up to the tenth BRAVO, where its input ends.
printf '%s' "$filter_keys" | "$program" --serie 42 --bilan "$folder/filter.csv" > "$folder/transcript" ||
    fail "the filter did not play the terminal's keys: status $?"

python3 - "$folder/terminal.csv" "$folder/filter.csv" <<'EOF' || fail "the two records differ"
import csv, sys

def rows(path):
    with open(path, newline='', encoding='utf-8-sig') as f:
        return list(csv.DictReader(f, delimiter=';'))

terminal, filtered = rows(sys.argv[1]), rows(sys.argv[2])
same = ['equation', 'compose', 'x', 'y', 'a', 'b', 'c', 'd', 'refus_a', 'refus_b', 'refus_c', 'refus_d',
        'essais', 'resolu', 'serie', 'niveau']
assert len(terminal) == 11 and terminal[10]['resolu'] == 'non', terminal
assert len(filtered) == 10, filtered
for t, f in zip(terminal, filtered):
    assert t['interface'] == 'terminal' and f['interface'] == 'filtre', (t, f)
    for column in same:
        assert t[column] == f[column], (column, t, f)
print(' '.join(row['compose'] for row in filtered))
EOF

echo "terminal_series: passed"
