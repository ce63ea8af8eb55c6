#!/usr/bin/env bash
# Runs an open-source bin-packing peer (the left-bottom-fill solver "lbf" of
# the jagua-rs repository, in its bin packing mode) on one hide instance for
# a wall-time budget, as a multi-start: one run after another with the seeds
# FIRST, FIRST+2, ... on CORE_A and FIRST+1, FIRST+3, ... on CORE_B, until
# SECONDS have passed; the best run is the one that places the most parts,
# then on the fewest bins, then the densest, then the first to end.
#
#   bench/peer_bin_runs.sh LBF SOURCE_JSON CONFIG_JSON SECONDS OUT_DIR [N_SAMPLES] [CORE_A CORE_B]
#
# LBF is the peer's binary, SOURCE_JSON the instance in the peer's own JSON
# (for example assets/baldacci2.json of that repository), CONFIG_JSON its
# config (assets/config_lbf.json; prng_seed and n_samples are replaced per
# run). The minimum qualities of the parts are dropped first, so that every
# quality zone is a defect for every part, as in this project's conversion
# (bench/convert_instance.py, "conservative"). Each run's line in
# OUT_DIR/runs.txt: seed, seconds from the start at its end, bins, parts
# placed, the peer's density, peak resident KiB. The last line printed is
# the best run's.
set -u
lbf=${1:?peer binary}
source=${2:?instance JSON}
config=${3:?config JSON}
seconds=${4:?seconds}
out=${5:?output folder}
samples=${6:-5000}
core_a=${7:-0}
core_b=${8:-1}
mkdir -p "$out"
python3 - "$source" "$out/instance.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for it in d['items']:
    it.pop('min_quality', None)
json.dump(d, open(sys.argv[2], 'w'))
PY
start=$(date +%s.%N)
stream() {
  local core=$1 seed=$2
  while awk -v a="$start" -v b="$(date +%s.%N)" -v s="$seconds" 'BEGIN { exit !(b - a < s) }'; do
    local d=$out/s$seed
    mkdir -p "$d"
    python3 - "$config" "$d/config.json" "$seed" "$samples" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
c['prng_seed'] = int(sys.argv[3])
c['n_samples'] = int(sys.argv[4])
json.dump(c, open(sys.argv[2], 'w'))
PY
    /usr/bin/time -o "$d/time" -f %M taskset -c "$core" "$lbf" -i "$out/instance.json" -s "$d" -c "$d/config.json" \
      -p bpp -l warn >/dev/null 2>&1
    local end
    end=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    python3 - "$d" "$seed" "$end" <<'PY' >> "$out/runs_$core.txt"
import glob, json, sys
d, seed, end = sys.argv[1:]
s = json.load(open(glob.glob(d + '/sol_*.json')[0]))['solution']
print(seed, end, len(s['layouts']), sum(len(l['placed_items']) for l in s['layouts']), s['density'],
      open(d + '/time').read().strip())
PY
    rm -f "$d"/*.svg
    seed=$((seed + 2))
  done
}
stream "$core_a" 1 &
stream "$core_b" 2
wait
cat "$out"/runs_*.txt > "$out/runs.txt"
sort -k4,4nr -k3,3n -k5,5gr -k2,2n "$out/runs.txt" | head -n 1
