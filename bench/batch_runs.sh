#!/usr/bin/env bash
# Whole batch runs on every benchmark instance, measured from outside with
# /usr/bin/time -v: wall time, peak memory, and the program's own split of
# the wall time into start-up and import, optimisation, and export; each
# result is then checked by scripts/check_layouts.py.
#
#   bench/batch_runs.sh PROGRAM [SPEED] [TIMEOUT_S] [INSTANCES]
#
# PROGRAM is the tessor executable (build/src/app/tessor). Each instance
# folder of INSTANCES (default bench/instances) is copied to a temporary
# folder with a default.opt giving the speed and the instance's rotation rule
# (from its instance.json, "fixed" as none; free without one), and run as
#   PROGRAM -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:result
# Prints one Markdown table row per instance, the last column the checker's
# verdict. A run longer than TIMEOUT_S (default 1800) is stopped and
# reported as such.
set -u
program=${1:?program}
speed=${2:-0}
limit=${3:-1800}
here=$(cd "$(dirname "$0")/.." && pwd)
instances=${4:-$here/bench/instances}
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac

echo "| instance | exit | wall s | peak MB | start-up and import s | optimisation s | export s | sheets | utilisation | check |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for instance in "$instances"/*/; do
  name=$(basename "$instance")
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-batch-$name-XXXXXX")
  cp -r "$instance"/. "$work"/
  chmod -R u+w "$work"
  rule=free
  [ -f "$work/instance.json" ] && rule=$(/usr/bin/python3 -c 'import json, sys; r = json.load(open(sys.argv[1])).get("rotation", "free"); print({"fixed": "none"}.get(r, r))' "$work/instance.json")
  printf '[OPTIONS]\r\nSPEED=%s\r\nROTATION=%s\r\n' "$speed" "$rule" > "$work/default.opt"
  (cd "$work" && timeout "$limit" /usr/bin/time -v -o time.txt "$program" -panel:raw_panels.csv \
     -profile:profiles.csv -auto:yes -hide:yes -export:result > out.txt 2> err.txt)
  status=$?
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s }' "$work/time.txt" 2>/dev/null)
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$work/time.txt" 2>/dev/null)
  phases=$(sed -n 's/^Time: .*(start-up and import \([0-9.,]*\) s, optimisation \([0-9.,]*\) s, export \([0-9.,]*\) s)$/\1 | \2 | \3/p' "$work/out.txt")
  sheets=$(sed -n 's/^Result: .* on \([0-9]*\) sheets\{0,1\},.*/\1/p' "$work/out.txt")
  util=$(sed -n 's/^  [^:]*: [0-9]* sheets\{0,1\}, utilisation \(.*\)$/\1/p' "$work/out.txt" | head -n 1)
  check=-
  if [ -e "$work/result_detail_1.csv" ]; then
    check=$(/usr/bin/python3 "$here/scripts/check_layouts.py" "$work" | tail -n 1 | sed 's/.*: //')
  fi
  [ "$status" -eq 124 ] && status="stopped after ${limit} s"
  echo "| $name | $status | ${wall:--} | ${peak:--} | ${phases:-- | - | -} | ${sheets:--} | ${util:--} | $check |"
  rm -rf "$work"
done
