#!/usr/bin/env bash
# Whole batch runs of two builds of tessor side by side: the benchmark
# instances at speeds 0 and 5 (blade width 0), the example job and the export
# stress job at blade widths 0 and 2. Each run goes through
# bench/run_instance.sh (a fresh temporary folder, checked by
# scripts/check_layouts.py at the placement tolerance given in PLACE_TOL,
# default 0.0002). One Markdown row per run: wall time, sheets and
# utilisation of each build, whether the exported files are byte-identical,
# and the checker's findings.
#
#   bench/compare_runs.sh OLD_PROGRAM NEW_PROGRAM
set -u
old=${1:?old program}
new=${2:?new program}
here=$(cd "$(dirname "$0")/.." && pwd)
export CHECK_OPTIONS="--place-tol ${PLACE_TOL:-0.0002} --allow-over-stock"

one() {  # program job blade speed -> "wall|sheets|util|findings|folder"
  local line folder
  line=$("$here/bench/run_instance.sh" "$1" "$2" "$3" "$4" | tail -n 1)
  folder=$(echo "$line" | sed -n 's/.*"folder": "\([^"]*\)".*/\1/p')
  local wall findings sheets util
  wall=$(echo "$line" | sed -n 's/.*"wall_s": \([0-9.]*\).*/\1/p')
  findings=$(echo "$line" | sed -n 's/.*"findings": \([0-9]*\).*/\1/p')
  sheets=$(sed -n 's/^Result: .* on \([0-9]*\) sheets\{0,1\},.*/\1/p' "$folder/program.out")
  util=$(sed -n 's/^  [^:]*: [0-9]* sheets\{0,1\}, utilisation \(.*\)$/\1/p' "$folder/program.out" | paste -sd/ -)
  echo "$wall|$sheets|$util|$findings|$folder"
}

echo "| job | blade | speed | old s | new s | old sheets | new sheets | old util | new util | same files | findings old/new |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
row() {  # job-folder blade speed
  local a b same
  IFS='|' read -r aw as au af afo <<< "$(one "$old" "$1" "$2" "$3")"
  IFS='|' read -r bw bs bu bf bfo <<< "$(one "$new" "$1" "$2" "$3")"
  same=yes
  for f in "$afo"/result_*; do
    cmp -s "$f" "$bfo/$(basename "$f")" || same=no
  done
  echo "| $(basename "$1") | $2 | $3 | $aw | $bw | $as | $bs | $au | $bu | $same | $af/$bf |"
  rm -rf "$afo" "$bfo"
}
for name in jakobs1 shapes0 trousers baldacci1; do
  for speed in 0 5; do row "$here/bench/instances/$name" 0 "$speed"; done
done
for blade in 0 2; do
  row "$here/examples/job" "$blade" 0
  row "$here/tests/fixtures/export_job" "$blade" 0
done
