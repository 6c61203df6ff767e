#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The record as LibreOffice Calc opens it and saves it back, run by hand (LibreOffice is too big
# for the test command; tests/end_to_end/teacher_options_test.cpp does the same with Python's csv
# module). Needs libreoffice-calc-nogui (or libreoffice-calc) and python3.
#   bash tests/spreadsheet/libreoffice_check.sh [path/to/combustion]
# 1. Records of awkward names are opened with the French settings (";", UTF-8, French locale),
#    and with the separators a double-click ticks (comma, semicolon and tab at once), in a French
#    and an English locale; each name must come back whole in its column.
# 2. The record saved back by LibreOffice (";" as a French Calc saves it, and "," as its default
#    export does) is given again to --bilan: every earlier row kept, the new one added in the
#    file's own form, and the whole read back in columns.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="$(realpath "${1:-$top/build/default/combustion}")"
command -v soffice >/dev/null || { echo "soffice not found: apt-get install libreoffice-calc-nogui" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8

solve_one() {  # the first equation of the scripted mode, solved
    printf ' 2\r34\r34\r51\r' | "$program" --bilan "$1" "${@:2}" >/dev/null
}
calc() {  # calc INPUT IN-FILTER OUT-FILTER OUT-FOLDER
    local infilter=()
    [ -n "$2" ] && infilter=(--infilter="CSV:$2")
    soffice --headless "-env:UserInstallation=file://$work/profile" "${infilter[@]}" \
        --convert-to "csv:Text - txt - csv (StarCalc):$3" --outdir "$4" "$1" >/dev/null 2>&1
}

names=("Martin, Léa" $'Léa\tMartin' 'Léa "la grande"' $'Léa\r\nMartin' '  =1+1' $'\t@x' '-2' \
       "$(printf 'e%.0s' $(seq 100))")
for name in "${names[@]}"; do solve_one names.csv --eleve "$name"; done
if solve_one names.csv --eleve "$(printf 'e%.0s' $(seq 101))" 2>/dev/null; then
    echo "FAIL: a name of 101 characters was taken" >&2; exit 1
fi

# 1. Opened three ways, saved as tab-separated text, read back by Python.
# (LibreOffice's bare headless defaults, a comma and the system's character set, are not what a
# teacher meets: a double-click opens the import dialog, whose ticked separators are the second.)
for way in "french:59,34,76,1,,1036" "double-click:44/59/9,34,76,1,,1036" "double-click-english:44/59/9,34,76,1,,1033"; do
    label="${way%%:*}"
    mkdir -p "$label"
    calc names.csv "${way#*:}" "9,34,76,1" "$label"
    python3 - "$label/names.csv" "${names[@]}" <<'PY'
import csv, sys
path, names = sys.argv[1], sys.argv[2:]
with open(path, newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter='\t'))
label = path.split('/')[0]
got = [row[5] if len(row) > 5 else None for row in rows[1:]]
guarded = ["'" + n if n.lstrip(' ')[:1] in '=+-@' or n[:1] in '\t\r\n' else n for n in names]
# A line break in a cell is LF in a spreadsheet.
names = [n.replace('\r\n', '\n') for n in names]
guarded = [n.replace('\r\n', '\n') for n in guarded]
# A spreadsheet shows a guarded text without its quote mark, or with it: both are the name.
ok = len(rows) == 1 + len(names) and all(g in (n, w) for g, n, w in zip(got, names, guarded))
ok = ok and all(len(row) == 21 for row in rows)
print(f"{label}: {'names whole in their column' if ok else 'FAIL'}")
if not ok:
    for g, w in zip(got, guarded): print('  ', repr(g), repr(w))
    sys.exit(1)
PY
done

# 2. Saved back by LibreOffice, given again to --bilan.
for way in "french-save:59,34,76,1,,1036" "default-save:44,34,76,1"; do
    label="${way%%:*}"
    mkdir -p "$label"
    calc names.csv "59,34,76,1,,1036" "${way#*:}" "$label"
    saved="$label/names.csv"
    cp "$saved" before.csv
    solve_one "$saved" --eleve "Tom, 4e B"
    python3 - before.csv "$saved" "$label" <<'PY'
import csv, sys
before, after, label = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read(), sys.argv[3]
separator = ',' if label == 'default-save' else ';'
added = after[len(before):].decode()
with open(sys.argv[2], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=separator))
ok = after.startswith(before) and '\r' not in added and rows[-1][5] == 'Tom, 4e B' and all(len(r) == 21 for r in rows)
print(f"{label}: {'earlier rows kept, the new one added in the file' + chr(39) + 's form' if ok else 'FAIL'}")
if not ok:
    print(repr(added)); sys.exit(1)
PY
done
echo "LibreOffice check passed"
