#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the window front end costs while nobody types: the program waits on its title screen in a
# window on Xvfb for 10 s; reports the CPU it used and its wake-ups (targets: under 0.05% of one
# core and under 5 a second) and how long it took from its start to a window on the screen.
#   bash bench/window_idle_cpu.sh [path/to/combustion] [seconds]
set -u

program="${1:-build/bench/combustion}"
seconds="${2:-10}"
if [ ! -x "$program" ]; then
    echo "usage: $0 path/to/combustion [seconds]" >&2
    exit 2
fi
program="$(realpath "$program")"
if [ -z "${COMBUSTION_IN_XVFB:-}" ]; then
    COMBUSTION_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$program" "$seconds"
fi

now_ns() { date +%s%N; }
started=$(now_ns)
"$program" --window </dev/null >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
xdotool search --sync --onlyvisible --name '^Combustion' >/dev/null
shown=$(now_ns)
sleep 1  # the title drawn and the first turns over

cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
ns0=$(cpu_ns); wake0=$(wakeups); wall0=$(now_ns)
sleep "$seconds"
ns1=$(cpu_ns); wake1=$(wakeups); wall1=$(now_ns)

awk -v startup="$((shown - started))" -v cpu="$((ns1 - ns0))" -v wall="$((wall1 - wall0))" \
    -v wake="$((wake1 - wake0))" 'BEGIN {
    percent = 100 * cpu / wall
    printf "start-up to a window on the screen: %.1f ms\n", startup / 1e6
    printf "idle on the title for %.1f s: CPU %.2f%% of one core (%.1f ms)\n", wall / 1e9, percent, cpu / 1e6
    perSecond = wake / (wall / 1e9)
    printf "wake-ups: %.1f per second\n", perSecond
    if (percent < 0.05 && perSecond < 5) { print "targets under 0.05% and under 5 wake-ups a second: met"; exit 0 }
    print "targets under 0.05% and under 5 wake-ups a second: NOT met"; exit 1
}'
