#!/usr/bin/env bash
# The compactness of the least-filled sheets: the example job at blade 0 and
# 2 and every instance of bench/instances under its own rotation rule, each
# with "Keep the offcut in one piece" off and on, measured on the exported
# drawings by scripts/last_sheet_density.py (one line per material and run).
#
#   bench/last_sheet_runs.sh PROGRAM [SPEED] [SEARCH_SECONDS]
set -u
program=${1:?program}
speed=${2:-0}
search=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
measure() {  # folder, what
  /usr/bin/python3 "$here/scripts/last_sheet_density.py" "$1" | sed '$d' | sed "s|^$1|$2|"
}
for compact in 0 1; do
  for blade in 0 2; do
    work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-example-XXXXXX")
    cp -r "$here/examples/job/." "$work/"
    printf '[OPTIONS]\r\nSPEED=%s\r\nBLADE_WIDTH=%s\r\nKEEP_DXF_LAYER=0\r\nCOMPACT_LAST_SHEET=%s\r\n' "$speed" "$blade" "$compact" >"$work/default.opt"
    args=(-panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:job)
    [ -n "$search" ] && args+=("-time:$search")
    (cd "$work" && "$program" "${args[@]}" >program.out 2>&1)
    measure "$work" "example blade $blade, compact $compact"
    rm -rf "$work"
  done
  for instance in "$here"/bench/instances/*/; do
    name=$(basename "$instance")
    out=$(EXTRA_OPTIONS="COMPACT_LAST_SHEET=$compact" "$here/bench/run_instance.sh" "$program" "$instance" 0 "$speed" $search | tail -n 1)
    folder=$(echo "$out" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["folder"])')
    findings=$(echo "$out" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin).get("findings"))')
    measure "$folder" "$name, compact $compact (checker findings: $findings)"
    rm -rf "$folder"
  done
done
