#!/usr/bin/env bash
# Runs benchmark instances through the batch mode with THREADS=1 and with
# more threads, alternating, and prints per run the CPU and wall time and
# the peak memory; the drawings of every run must equal those of the first
# run of the instance (else the line says DIFFERS). Each instance runs under
# its own rotation rule (instance.json, "fixed" as none).
#
#   bench/thread_runs.sh PROGRAM ROUNDS SPEED THREADS_LIST INSTANCE_DIR...
#   e.g. bench/thread_runs.sh build/src/app/tessor 3 0 "1 2" bench/instances/baldacci1
#
# Output: instance threads round user_s sys_s wall_s peak_kib layouts same (layouts: drawings written)
set -u
program=${1:?program}
rounds=${2:?rounds}
speed=${3:?speed}
threads_list=${4:?threads list}
shift 4
case $program in /*) ;; *) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
echo "# load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "instance threads round user_s sys_s wall_s peak_kib layouts same"
for instance in "$@"; do
  name=$(basename "$instance")
  reference=""
  for round in $(seq 1 "$rounds"); do
    for threads in $threads_list; do
      work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-threads-$name-XXXXXX")
      cp -r "$instance"/. "$work"/
      chmod -R u+w "$work"
      rule=free
      [ -f "$work/instance.json" ] && rule=$(/usr/bin/python3 -c 'import json, sys; r = json.load(open(sys.argv[1])).get("rotation", "free"); print({"fixed": "none"}.get(r, r))' "$work/instance.json")
      printf '[OPTIONS]\r\nSPEED=%s\r\nTHREADS=%s\r\nKEEP_DXF_LAYER=0\r\nROTATION=%s\r\n' "$speed" "$threads" "$rule" > "$work/default.opt"
      (cd "$work" && /usr/bin/time -o time.out -f '%U %S %e %M' "$program" -panel:raw_panels.csv \
        -profile:profiles.csv -auto:yes -hide:yes -export:result >program.out 2>program.err)
      digest=$(cd "$work" && cat result*.dxf 2>/dev/null | md5sum | cut -d' ' -f1)
      [ -z "$reference" ] && reference=$digest
      same=same
      [ "$digest" != "$reference" ] && same=DIFFERS
      layouts=$(ls "$work"/result*.dxf 2>/dev/null | wc -l)
      echo "$name $threads $round $(tail -1 "$work/time.out") $layouts $same"
      rm -rf "$work"
    done
  done
done
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
