# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts that drive the program in tmux panes:
#   source tmux_pane.sh NAME "$@"
# NAME names the test in its messages; "$@" is the script's own arguments (the program). It gives
# $program, tmux_ (a tmux server of this test's own), and the pane helpers below, which look at
# the pane $session names (the first pane while it is empty). The server goes at exit; a script
# with more to clean up calls cleanup_tmux from its own trap.

test_name=$1
shift
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/combustion" >&2
    exit 2
fi
if ! command -v tmux >/dev/null 2>&1; then
    echo "$test_name: tmux is not installed (apt-get install tmux)" >&2
    exit 1
fi

program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
server="combustion-$test_name-$$-$RANDOM"
unset TMUX
socket="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$server"
tmux_() { tmux -L "$server" "$@"; }
# tmux leaves its socket file behind.
cleanup_tmux() {
    tmux_ kill-server >/dev/null 2>&1
    rm -f "$socket"
}
trap cleanup_tmux EXIT

session=""
# Rows are numbered from 1, as on the program's grid.
row() { tmux_ capture-pane -p ${session:+-t "$session"} -S "$(($1 - 1))" -E "$(($1 - 1))"; }
pane() { tmux_ capture-pane -p ${session:+-t "$session"}; }

fail() {
    echo "$test_name: FAILED${session:+ ($session)}: $*" >&2
    echo "--- the pane:" >&2
    pane | cat -n >&2
    exit 1
}

# Polls until row $1 matches the extended regular expression $2, for at most $3 seconds.
await_row() {
    local deadline=$((SECONDS + $3))
    while [ "$SECONDS" -le "$deadline" ]; do
        row "$1" | grep -Eq -- "$2" && return 0
        sleep 0.1
    done
    fail "row $1 never matched /$2/ within $3 s"
}

# Polls until some row of the pane contains the fixed text $1, for at most $2 seconds.
await_text() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -le "$deadline" ]; do
        pane | grep -Fq -- "$1" && return 0
        sleep 0.1
    done
    fail "\"$1\" never appeared within $2 s"
}
