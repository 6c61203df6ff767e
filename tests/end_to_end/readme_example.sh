#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's scripted-mode example, run as it is printed (with this build's program): it must
# reach "BRAVO !" and end with status 0.
#   bash readme_example.sh /path/to/combustion
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 /path/to/combustion" >&2
    exit 2
fi
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
readme="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md"

# The first sh block after the "Scripted mode" heading.
example=$(awk '/^## Scripted mode/ { section = 1 } section && /^```sh/ { inside = 1; next }
               inside && /^```/ { exit } inside { print }' "$readme")
[ -n "$example" ] || { echo "readme_example: FAILED: no example under \"Scripted mode\"" >&2; exit 1; }
case "$example" in
    *./build/default/combustion*) ;;
    *) echo "readme_example: FAILED: the example does not run ./build/default/combustion" >&2; exit 1 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Standard input is not a terminal here either way: the pipe of the example feeds it.
output=$(bash -c "${example//.\/build\/default\/combustion/$(printf '%q' "$program")}" </dev/null 2>&1)
echo "$output"
echo "$output" | grep -Fxq 'status 0' || { echo "readme_example: FAILED: status is not 0" >&2; exit 1; }
echo "$output" | grep -Fq 'BRAVO !' || { echo "readme_example: FAILED: no BRAVO !" >&2; exit 1; }
echo "readme_example: passed"
