#!/usr/bin/env bash
# The search time side by side with the method alone: every strip instance,
# the example job and baldacci1 through bench/run_instance.sh (batch mode,
# checked by scripts/check_layouts.py), first without a search time, then
# with one (60 s; 120 s on baldacci1). Prints one line per run: instance,
# search time, sheets, lower bound, findings of the checker, wall time, peak
# memory, utilisation, and the time (and work unit) at which the best plan
# was found when the search time cut the phase short.
#
#   bench/improve_runs.sh PROGRAM [INSTANCE ...]
#
# SEARCH_UNITS=N in the environment runs N work units at most (with the
# search time as a mere bound), a result that does not depend on the load.
set -u
program=${1:?program}
shift
here=$(cd "$(dirname "$0")/.." && pwd)
instances=("$@")
[ ${#instances[@]} -eq 0 ] && instances=(jakobs1 shapes0 trousers example baldacci1)
for name in "${instances[@]}"; do
  dir=$here/bench/instances/$name
  [ "$name" = example ] && dir=$here/examples/job
  long=60
  [ "$name" = baldacci1 ] && long=120
  # A budget of units: the time only bounds the run.
  [ -n "${SEARCH_UNITS:-}" ] && long=100000
  for search in 0 $long; do
    line=$("$here/bench/run_instance.sh" "$program" "$dir" 0 0 "$search" | tail -n 1)
    folder=$(echo "$line" | sed 's/.*"folder": "\([^"]*\)".*/\1/')
    found=$(grep -o 'best plan found in [0-9.]* s\( by work unit [0-9]*\)\?' "$folder/program.err" | sed 's/best plan found in //' || echo "-")
    bound=$(grep -o '"lower_bound_sheets": [0-9]*' "$dir/instance.json" 2>/dev/null | grep -o '[0-9]*$' || echo "-")
    util=$(grep -o 'utilisation [0-9.]* %' "$folder/program.out" | tr '\n' ' ')
    echo "$name search=$search units=${SEARCH_UNITS:-all} bound=$bound $(echo "$line" | grep -o '"sheets": [0-9]*\|"findings": [0-9]*\|"wall_s": [0-9.]*\|"peak_kib": [0-9]*' | tr '\n' ' ') $util best_at=\"$found\""
    rm -rf "$folder"
  done
done
