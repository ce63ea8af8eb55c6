#!/usr/bin/env bash
# Runs one benchmark instance through the batch mode and checks the result
# with the project's own checker.
#
#   bench/run_instance.sh PROGRAM INSTANCE_DIR [BLADE_WIDTH] [SPEED] [SEARCH_SECONDS]
#
# INSTANCE_DIR holds raw_panels.csv, profiles.csv and the DXF files they name
# (for example bench/instances/jakobs1). It is copied to a fresh temporary
# folder (the program writes beside its lists), default.opt is written there
# with the speed, the blade width, KEEP_DXF_LAYER=0 and the instance's
# rotation rule from its instance.json (ROTATION=free, 90, 180, or none where
# the instance keeps its parts as drawn, "fixed"; ROTATION=RULE in the
# environment overrides it), and the program runs there as
#   PROGRAM -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:result
# (with -time:SEARCH_SECONDS added when that is given). The program's peak
# resident memory goes into the summary as peak_kib when /usr/bin/time exists.
# scripts/check_layouts.py then checks the drawings and reports, and
# bench/rule_turns.py counts the parts at a turn the rule forbids. The last
# line printed is the checker's JSON summary with the instance, the rule, the
# parts at a forbidden turn, the program's exit status, its wall time and the
# folder added; the folder is kept for a look
# (remove it yourself). Extra checker options may follow in CHECK_OPTIONS.
# Exit status: the checker's, or 3 when the program wrote no result.
set -u
program=${1:?program}
instance=${2:?instance folder}
blade=${3:-0}
speed=${4:-0}
search=${5:-}
here=$(cd "$(dirname "$0")/.." && pwd)
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
name=$(basename "$instance")
work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-$name-XXXXXX")
cp -r "$instance"/. "$work"/
chmod -R u+w "$work"
cd "$work" || exit 3
rule=${ROTATION:-}
if [ -z "$rule" ]; then
  rule=free
  [ -f instance.json ] && rule=$(/usr/bin/python3 -c 'import json; r = json.load(open("instance.json")).get("rotation", "free"); print({"fixed": "none"}.get(r, r))')
fi
printf '[OPTIONS]\r\nSPEED=%s\r\nBLADE_WIDTH=%s\r\nKEEP_DXF_LAYER=0\r\nROTATION=%s\r\n' "$speed" "$blade" "$rule" > default.opt
# EXTRA_OPTIONS="KEY=VALUE ..." in the environment: more lines of default.opt.
for option in ${EXTRA_OPTIONS:-}; do printf '%s\r\n' "$option" >> default.opt; done
start=$(date +%s.%N)
args=(-panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:result)
[ -n "$search" ] && args+=("-time:$search")
# SEARCH_UNITS=N in the environment: the phase runs N work units at most.
[ -n "${SEARCH_UNITS:-}" ] && args+=("-units:$SEARCH_UNITS")
peak=null
if [ -x /usr/bin/time ]; then
  /usr/bin/time -o time.out -f %M "$program" "${args[@]}" >program.out 2>program.err
  status=$?
  peak=$(tail -n 1 time.out)
else
  "$program" "${args[@]}" >program.out 2>program.err
  status=$?
fi
end=$(date +%s.%N)
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
if [ ! -e result_detail_1.csv ]; then
  echo "the program wrote no result (exit status $status); its last words:"
  tail -n 5 program.err
  echo "{\"instance\": \"$name\", \"exit\": $status, \"wall_s\": $wall, \"folder\": \"$work\"}"
  exit 3
fi
# shellcheck disable=SC2086
out=$(/usr/bin/python3 "$here/bench/rule_turns.py" "$rule" . --json ${CHECK_OPTIONS:-})
check=$?
echo "$out" | sed '$d' | sed '$d'
last=$(echo "$out" | tail -n 2 | head -n 1)
forbidden=$(echo "$out" | tail -n 1 | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["parts_at_forbidden_turn"])')
echo "${last%\}}, \"instance\": \"$name\", \"rotation\": \"$rule\", \"parts_at_forbidden_turn\": $forbidden, \"exit\": $status, \"wall_s\": $wall, \"peak_kib\": $peak, \"folder\": \"$work\"}"
exit $check
