#!/usr/bin/env bash
# What the safe writes of a batch run cost: the wall time of RUNS whole batch
# runs (each from a fresh copy of the folder, in a folder on the disk, not in
# memory), and the flush and rename calls of one run under strace.
#
#   bench/safe_write_cost.sh PROGRAM FOLDER [RUNS]
#
# FOLDER holds raw_panels.csv and profiles.csv (examples/job, or an instance
# under bench/instances); the run is at speed 0 with SEARCH_SECONDS=0 and
# exports with the prefix r. Prints the mean and median wall time (ms) and,
# of one run, the count and the wall time (ms) of fsync, fdatasync,
# sync_file_range, rename and renameat calls, and the files exported.
set -eu
program=${1:?program}
source=${2:?folder}
runs=${3:-20}
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
source=$(cd "$source" && pwd)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/tessor-writes-XXXXXX")
trap 'rm -rf "$work"' EXIT
fresh() {
  find "$work" -mindepth 1 -delete
  cp -r "$source"/. "$work"/
  chmod -R u+w "$work"
  printf '[OPTIONS]\r\nSPEED=0\r\nSEARCH_SECONDS=0\r\n' > "$work/default.opt"
}
run=("$program" -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:r)
for _ in $(seq "$runs"); do
  fresh
  start=$(date +%s%N)
  (cd "$work" && "${run[@]}" > /dev/null 2>&1) || true
  echo $(( ($(date +%s%N) - start) / 1000 ))
done | sort -n | awk '{s += $1; a[NR] = $1}
  END {printf "wall: mean %.1f ms, median %.1f ms (%d runs)\n", s / NR / 1000, a[int((NR + 1) / 2)] / 1000, NR}'
fresh
(cd "$work" && strace -f -c -w -o "$work/.strace" "${run[@]}" > /dev/null 2>&1) || true
awk '$NF ~ /^(fsync|fdatasync|sync_file_range|syncfs|rename|renameat|renameat2)$/ {
       printf "  %-16s %5d calls %9.2f ms\n", $NF, $4, $2 * 1000 }' "$work/.strace"
echo "  exported: $(cd "$work" && ls r_* 2>/dev/null | wc -l) files"
