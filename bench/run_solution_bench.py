#!/usr/bin/python3
"""Whole optimisation runs on the benchmark instances, one process each.

    bench/run_solution_bench.py [BUILD_DIR] [--speeds 0 5] [--instances jakobs1 ...]
                                [--reps 3] [--faithful] [--faithful-speeds 0]

Runs BUILD_DIR/bench/bench_solution (build it with
`cmake --build BUILD_DIR --target bench_solution`; for --faithful configure
with -DTESSOR_BENCH_FAITHFUL=ON and build bench_solution_faithful too)
for every instance folder of bench/instances and every speed, each run in a
process of its own so that the peak memory is that run's, and prints a
Markdown table: sheets used, the lower bound ceil(total part area / sheet
area), utilisation (part area over used panel area), parts left uncut,
faults found by the independent polygon check, the median wall time of the
runs (loading the lists and Nest, in the process) and the peak
resident memory.

With --faithful the first faithful engine (taken from the project's history,
see bench/CMakeLists.txt) runs as well,
alternating with the current one run by run, and the table adds its median
time, the speed-up, and whether the two results are identical (the digest
of the complete result). The search is deterministic: every figure but the
times must repeat exactly.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run_once(binary, instance, speed):
    pattern = "Solution/%s/speed:%d/" % (instance, speed)
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    bench = json.loads(out)["benchmarks"]
    if len(bench) != 1:
        raise SystemExit("no single benchmark for " + pattern)
    b = bench[0]
    if b.get("error_occurred"):
        raise SystemExit(pattern + ": " + b.get("error_message", "error"))
    return b


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--speeds", type=int, nargs="+", default=[0, 5])
    ap.add_argument("--instances", nargs="+")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--faithful", action="store_true")
    ap.add_argument("--faithful-speeds", type=int, nargs="+",
                    help="speeds at which the faithful engine runs too (default: all)")
    args = ap.parse_args()

    current = os.path.join(args.build, "bench", "bench_solution")
    faithful = os.path.join(args.build, "bench", "faithful", "bench_solution_faithful")
    folder = os.path.join(HERE, "instances")
    instances = args.instances or sorted(
        d for d in os.listdir(folder) if os.path.exists(os.path.join(folder, d, "profiles.csv")))

    head = "| instance | speed | sheets | lower bound | utilisation | parts left | faults | time (s) | peak memory (MiB) |"
    rule = "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    if args.faithful:
        head += " faithful time (s) | speed-up | same result |"
        rule += "---:|---:|:---:|"
    print(head)
    print(rule)
    sys.stdout.flush()
    for speed in args.speeds:
        for inst in instances:
            with_faithful = args.faithful and (args.faithful_speeds is None or speed in args.faithful_speeds)
            times, ftimes = [], []
            last = flast = None
            for _ in range(args.reps):
                last = run_once(current, inst, speed)
                times.append(last["real_time"])
                if with_faithful:
                    flast = run_once(faithful, inst, speed)
                    ftimes.append(flast["real_time"])
            row = "| %s | %d | %d | %d | %.4f | %d | %d | %.3f | %.1f |" % (
                inst, speed, last["sheets"], last["lower_bound"], last["util"], last["parts_left"],
                last["faults"], statistics.median(times), last["peak_rss_MiB"])
            if args.faithful:
                if with_faithful:
                    ft = statistics.median(ftimes)
                    same = "yes" if flast["digest"] == last["digest"] else "NO"
                    row += " %.3f | %.1f | %s |" % (ft, ft / statistics.median(times), same)
                else:
                    row += " – | – | – |"
            print(row)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
