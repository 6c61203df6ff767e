#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys from a terminal, the transcript into a pipe (`combustion | cat > log`, as `| tee` would):
# each screen's text must reach the pipe when the program waits for the pupil, not at the stop.
#   bash transcript_to_pipe.sh /path/to/combustion
set -u

source "$(dirname "${BASH_SOURCE[0]}")/../../support/tmux_pane.sh" transcript_to_pipe "$@"
log="$(mktemp)"
trap 'cleanup_tmux; rm -f "$log"' EXIT

fail() {
    echo "transcript_to_pipe: FAILED: $*" >&2
    echo "--- the transcript so far:" >&2
    cat -A "$log" >&2
    exit 1
}

# Polls until the transcript holds the fixed text $1, for at most $2 seconds.
await_log() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -le "$deadline" ]; do
        grep -Fq -- "$1" "$log" && return 0
        sleep 0.1
    done
    fail "\"$1\" never reached the pipe within $2 s"
}

command_line="env -u LC_ALL -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 LC_CTYPE=C.UTF-8"
command_line+=" sh -c '$(printf '%q' "$program") | cat > $(printf '%q' "$log"); sleep 120'"
tmux_ -f /dev/null new-session -d -x 40 -y 25 "$command_line" || fail "tmux could not start"

await_log 'Appuyez sur une touche' 30
tmux_ send-keys Space
await_log 'a= ? ' 10
tmux_ send-keys -l 7
tmux_ send-keys Enter
await_log 'c=? ' 10
grep -Fq 'a= ? 7' "$log" || fail "the entered line is not in the transcript"
tmux_ send-keys C-c
await_log '*Break*' 10
