#!/usr/bin/env bash
# Builds the tests of the engine's threads with ThreadSanitizer in their own
# build folder (GCC, -fsanitize=thread, no window, no benchmarks) and runs
# them: two runs on two threads at once, runs with the panels searched side
# by side, the task runner, the slide memo and the improvement phase. Any
# report fails the run (halt_on_error). Not part of `make test`.
#
#   TSAN_BUILD_DIR   build folder (default build-tsan in the repository)
#   TSAN_JOBS        parallel build jobs (default: number of cores)
#   TSAN_FILTER_ENGINE, TSAN_FILTER_OUTPUT   gtest filters of the two executables
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TSAN_BUILD_DIR:-$ROOT/build-tsan}"
JOBS="${TSAN_JOBS:-$(nproc)}"
FILTER_ENGINE="${TSAN_FILTER_ENGINE:-OrderedTasks*:SlideMemoRuns.Fallback*:Improve*:Driver.Progress*}"
FILTER_OUTPUT="${TSAN_FILTER_OUTPUT:-ConcurrentRuns*:ParallelRuns*}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSOR_BUILD_GUI=OFF -DTESSOR_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target test_engine test_output

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# ThreadSanitizer of GCC 12 cannot map its shadow memory beside a fully
# randomised address space on newer kernels: run without the randomisation.
run=()
command -v setarch >/dev/null && run=(setarch "$(uname -m)" -R)
"${run[@]}" "$BUILD_DIR/tests/test_engine" --gtest_filter="$FILTER_ENGINE"
"${run[@]}" "$BUILD_DIR/tests/test_output" --gtest_filter="$FILTER_OUTPUT"
echo "run_tsan: no reports"
