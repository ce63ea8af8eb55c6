#!/usr/bin/env bash
# Runs the example job (examples/job) through the batch mode into out/.
#
#   scripts/run_example.sh [PROGRAM]      (PROGRAM: build/src/app/tessor)
#
# out/ is the example's working folder: it is emptied, the job is copied into
# it (so the tables saved by the import, raw_panels.csv.rpd and
# profiles.csv.ppd, and the options file land there, not in the repository),
# and the program runs there, exporting the layouts as out/job_1.dxf, ... and
# the reports out/job_summary.csv and out/job_detail_1.csv. The program's own
# summary (sheets per material, utilisation, time, files) follows its
# progress. Exit status: the program's (see tessor --help).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/src/app/tessor}
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
if [ ! -x "$program" ]; then
  echo "run_example.sh: no program at $program (build it first: make build)" >&2
  exit 2
fi
out=$here/out
rm -rf "$out"
mkdir -p "$out"
cp -r "$here/examples/job/." "$out/"
cd "$out" || exit 2

echo "Example job: $(grep -c , raw_panels.csv) raw panel kinds, $(grep -c , profiles.csv) part kinds (examples/README.md)"
echo "Running in $out:"
echo "  tessor -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:job"
"$program" -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:job
status=$?
if [ $status -ne 0 ]; then
  echo "run_example.sh: the batch run ended with exit status $status (see tessor --help)" >&2
fi
exit $status
