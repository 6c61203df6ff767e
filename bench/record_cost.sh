#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the teacher's record: scripted sessions of 100, 1,000 and 10,000 equations with
# --bilan, in memory (/dev/shm) and on the disk of the work folder, against the same sessions
# without it. The time per equation that the record adds must be the same at every length: each
# solved equation adds its row, it never writes the record anew. The median of three runs.
#   bash record_cost.sh path/to/combustion path/to/scripted_input
set -euo pipefail
program="$1"
scripted_input="$2"
work="$(mktemp -d)"
memory="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work" "$memory"' EXIT

# The median of three runs of the program on $1 (input), with the rest as its arguments, in ms.
median_ms() {
    local input="$1"
    shift
    local times=() i start end
    for i in 1 2 3; do
        rm -f "$work/bilan.csv" "$memory/bilan.csv"
        start=$(date +%s%N)
        "$program" "$@" < "$input" > /dev/null
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

status=0
for where in memory disk; do
    folder="$memory"
    [ "$where" = disk ] && folder="$work"
    costs=()
    for equations in 100 1000 10000; do
        "$scripted_input" "$equations" > "$work/input"
        without=$(median_ms "$work/input")
        with=$(median_ms "$work/input" --bilan "$folder/bilan.csv")
        per=$(( (with - without) / equations ))
        costs+=("$per")
        awk -v where="$where" -v n="$equations" -v with="$with" -v without="$without" -v per="$per" 'BEGIN {
            printf "    %-6s %6d equations: %8.1f ms with --bilan, %8.1f ms without, %5d us an equation for the record\n",
                   where, n, with / 1000, without / 1000, per }'
    done
    # Flat: the cost an equation at 10,000 no more than twice the one at 1,000 (1 us of slack for
    # the memory's few microseconds).
    if [ "${costs[2]}" -gt $(( 2 * costs[1] + 1 )) ]; then
        echo "    $where: the cost an equation grows with the record (MISSED)"
        status=1
    else
        echo "    $where: the cost an equation stays flat (met)"
    fi
done
exit $status
