#!/usr/bin/env bash
# Runs one strip instance as a roll and prints the density reached.
#
#   bench/run_roll.sh PROGRAM INSTANCE_DIR [BLADE_WIDTH] [SPEED] [SEARCH_SECONDS]
#
# The instance's sheet is replaced by one roll as wide as its strip height
# (instance.json's sheet_height) and long enough for twice the parts' area
# (at least 1.1 times the longest part and 1.5 times the width), quantity 1; the run is
# bench/run_instance.sh's (the instance's rotation rule, the checker) with
# ROLLING_MODE=1. The last line is the checker's JSON summary with the
# roll's width, the used length and the density (parts' area over width x
# used length) from the summary report added.
set -u
program=${1:?program}
instance=${2:?instance folder}
here=$(cd "$(dirname "$0")/.." && pwd)
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
name=$(basename "$instance")
roll=$(mktemp -d "${TMPDIR:-/tmp}/tessor-roll-XXXXXX")/$name
mkdir -p "$roll"
cp -r "$instance"/. "$roll"/
chmod -R u+w "$roll"
/usr/bin/python3 - "$roll" <<'PY'
import json, os, sys
folder = sys.argv[1]
d = json.load(open(os.path.join(folder, "instance.json")))
width = d["sheet_height"]
length = max(2 * d["total_item_area"] / width, 1.1 * d["sheet"]["longest_item_extent"], 1.5 * width)
pts = [(0, 0), (length, 0), (length, width), (0, width)]
lines = ["0", "SECTION", "2", "ENTITIES"]
for i in range(4):
    (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % 4]
    lines += ["0", "LINE", "8", "0", "10", repr(x1), "20", repr(y1), "11", repr(x2), "21", repr(y2)]
lines += ["0", "ENDSEC", "0", "EOF"]
open(os.path.join(folder, "sheet.dxf"), "w").write("\r\n".join(lines) + "\r\n")
rows = open(os.path.join(folder, "raw_panels.csv")).read().splitlines()
fields = [f.strip() for f in rows[0].split(",")]
fields[2] = "1"
open(os.path.join(folder, "raw_panels.csv"), "w").write(", ".join(fields) + "\n")
PY
out=$(EXTRA_OPTIONS="ROLLING_MODE=1 ${EXTRA_OPTIONS:-}" "$here/bench/run_instance.sh" "$program" "$roll" "${@:3}")
status=$?
echo "$out" | sed '$d'
last=$(echo "$out" | tail -n 1)
folder=$(echo "$last" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin).get("folder", ""))')
rolls=$(/usr/bin/python3 - "$folder/result_summary.csv" <<'PY'
import sys
try:
    lines = open(sys.argv[1]).read().splitlines()
except OSError:
    print("null null null null"); sys.exit()
at = [i for i, l in enumerate(lines) if l == "Rolls"]
rows = [l.split(",") for l in lines[at[0] + 2:]] if at else []
rows = [r for r in rows if len(r) >= 8 and r[0].strip().isdigit()]
if not rows:
    print("null null null null"); sys.exit()
width = float(rows[0][4]); used = sum(float(r[6]) * int(r[3]) for r in rows)
density = sum(float(r[7]) * float(r[6]) * int(r[3]) for r in rows) / used if used > 0 else 0
print(len(rows), width, used, round(100 * density, 2))
PY
)
read -r count width used density <<<"$rolls"
echo "${last%\}}, \"roll_layouts\": $count, \"roll_width\": $width, \"used_length\": $used, \"density_pct\": $density}"
rm -rf "$(dirname "$roll")"
exit $status
