#!/usr/bin/env bash
# What the terminal front end costs while nobody types: the program waits on its title screen in a
# 40 x 25 tmux pane for 10 s; reports the CPU it used (target: under 1% of one core) and how long
# it took from its start to the title.
#   bash bench/terminal_idle_cpu.sh [path/to/combustion] [seconds]
set -u

program="${1:-build/bench/combustion}"
seconds="${2:-10}"
if [ ! -x "$program" ]; then
    echo "usage: $0 path/to/combustion [seconds]" >&2
    exit 2
fi
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed" >&2; exit 2; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

server="combustion-bench-$$"
stamp="$(mktemp)"
unset TMUX
socket="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$server"
tmux_() { tmux -L "$server" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1; rm -f "$stamp" "$socket"' EXIT

now_ns() { date +%s%N; }

tmux_ -f /dev/null new-session -d -x 40 -y 25 \
    "env -u LC_ALL -u NO_COLOR TERM=xterm-256color LC_CTYPE=C.UTF-8 sh -c 'date +%s%N > $stamp; exec $(printf '%q' "$program")'"

deadline=$((SECONDS + 30))
until tmux_ capture-pane -p -S 4 -E 4 | grep -q Combustion; do
    [ "$SECONDS" -le "$deadline" ] || { echo "the title never appeared" >&2; tmux_ capture-pane -p >&2; exit 1; }
    sleep 0.005
done
title_seen=$(now_ns)
started=$(cat "$stamp")
pid=$(tmux_ display-message -p '#{pane_pid}')

# Nanoseconds on the CPU (schedstat), with the ticks of utime + stime as a cross-check.
cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }

ns0=$(cpu_ns); ticks0=$(cpu_ticks); wake0=$(wakeups); wall0=$(now_ns)
sleep "$seconds"
ns1=$(cpu_ns); ticks1=$(cpu_ticks); wake1=$(wakeups); wall1=$(now_ns)

hz=$(getconf CLK_TCK)
awk -v startup="$((title_seen - started))" -v cpu="$((ns1 - ns0))" -v wall="$((wall1 - wall0))" \
    -v ticks="$((ticks1 - ticks0))" -v hz="$hz" -v wake="$((wake1 - wake0))" 'BEGIN {
    percent = 100 * cpu / wall
    printf "start-up to the title screen: %.1f ms (polled every 5 ms)\n", startup / 1e6
    printf "idle on the title for %.1f s: CPU %.2f%% of one core (%.1f ms; utime+stime %d ticks = %.2f%%)\n",
           wall / 1e9, percent, cpu / 1e6, ticks, 100 * ticks / hz / (wall / 1e9)
    printf "wake-ups: %.0f per second\n", wake / (wall / 1e9)
    if (percent < 1) { print "target under 1%: met"; exit 0 }
    print "target under 1%: NOT met"; exit 1
}'
