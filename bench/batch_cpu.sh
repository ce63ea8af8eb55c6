#!/usr/bin/env bash
# CPU of whole batch runs, each from a fresh copy of an instance folder (a
# second run in the same folder would start from the tables the first one
# saved): instructions under callgrind, or the task clock of repeated runs.
#
#   bench/batch_cpu.sh callgrind PROGRAM INSTANCE [PANEL_ROWS PROFILE_ROWS]
#   bench/batch_cpu.sh clock PROGRAM INSTANCE [RUNS]
#
# PROGRAM is the tessor executable, INSTANCE a folder name under
# bench/instances. Speed 0, the other settings at their defaults (THREADS
# from the environment, default 0). PANEL_ROWS and PROFILE_ROWS keep only the
# first lines of the two lists (`head -N`), for a part of a long instance.
# RUN_ARGS adds arguments to the run, for example RUN_ARGS="-time:1000
# -units:8" for an improvement phase of eight work units per material.
# callgrind prints the instructions of the process and of
# TH_Project::Solve, the run (inclusive, the calling thread) and an md5 of the
# drawings written; clock prints the mean and median task clock (ms) of RUNS
# runs (default 20), and the means of the user and system time and of the
# page faults.
set -eu
mode=${1:?mode}
program=${2:?program}
name=${3:?instance}
here=$(cd "$(dirname "$0")/.." && pwd)
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-cpu-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT
fresh() {
  find "$work" -mindepth 1 -delete
  cp -r "$here/bench/instances/$name"/. "$work"/
  chmod -R u+w "$work"
  printf '[OPTIONS]\r\nSPEED=0\r\nTHREADS=%s\r\n' "${THREADS:-0}" > "$work/default.opt"
}
run=("$program" -panel:raw_panels.csv -profile:profiles.csv -auto:yes -hide:yes -export:r)
# shellcheck disable=SC2206
run+=(${RUN_ARGS:-})

case $mode in
  callgrind)
    fresh
    cd "$work"
    if [ $# -ge 5 ]; then
      head -"$4" raw_panels.csv > p.tmp && mv p.tmp raw_panels.csv
      head -"$5" profiles.csv > q.tmp && mv q.tmp profiles.csv
    fi
    valgrind --tool=callgrind --callgrind-out-file=cg.out "${run[@]}" > /dev/null 2> cg.err || true
    total=$(grep -o 'refs: *[0-9,]*' cg.err | tr -dc '0-9')
    solution=$(callgrind_annotate --inclusive=yes cg.out 2> /dev/null |
      awk '/TH_Project::Solve\(/ && $2 ~ /^\(/ {print $1; exit}' | tr -dc '0-9')
    echo "$name total $total run $solution drawings $(cat r_*.dxf | md5sum | cut -c1-8)"
    ;;
  clock)
    runs=${4:-20}
    for _ in $(seq "$runs"); do
      fresh
      (cd "$work" && perf stat -x, -e task-clock,user_time,system_time,page-faults "${run[@]}" 2>&1 > /dev/null |
        awk -F, '/task-clock/ {t = $1} /user_time/ {u = $1 / 1e6} /system_time/ {y = $1 / 1e6} /page-faults/ {f = $1}
                 END {print t, u, y, f}')
    done | sort -n | awk '{s += $1; u += $2; y += $3; f += $4; a[NR] = $1}
      END {printf "mean %.2f ms, median %.2f ms (%d runs); user %.2f ms, system %.2f ms, %.0f page faults (means)\n",
                  s / NR, a[int((NR + 1) / 2)], NR, u / NR, y / NR, f / NR}'
    ;;
  *) echo "mode: callgrind or clock" >&2; exit 2 ;;
esac
