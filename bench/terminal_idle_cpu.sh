#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the terminal front end costs while nobody types, and how soon it answers a key: the program
# on a 40 x 25 pseudo-terminal waits on its title screen and then at an entry for `seconds` each;
# reported are its wake-ups a second (voluntary context switches), its share of a core, and the time
# from a key to the screen's answer. Targets: under 5 wake-ups a second, under 0.05 % of a core,
# keys answered within 2 ms. The probe is built with the benchmarks, beside the program.
#   bash bench/terminal_idle_cpu.sh [path/to/combustion] [seconds]
set -u

program="${1:-build/bench/combustion}"
seconds="${2:-10}"
probe="$(dirname "$program")/bench/terminal_wait_probe"
if [ ! -x "$program" ] || [ ! -x "$probe" ]; then
    echo "usage: $0 path/to/combustion [seconds]   (with bench/terminal_wait_probe built beside it)" >&2
    exit 2
fi
exec "$probe" "$program" "$seconds"
