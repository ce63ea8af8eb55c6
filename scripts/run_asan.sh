#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC) in its own build folder and runs every test of it (the end-to-end
# tests run the sanitized program). Any report fails the run. Not part of
# `make test`.
#
#   ASAN_BUILD_DIR   build folder (default build-asan in the repository)
#   ASAN_JOBS        parallel build and test jobs (default: number of cores)
#   ASAN_TESTS       a ctest -R filter (default: every test)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${ASAN_JOBS:-$(nproc)}"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The sanitizer runtimes cannot be linked statically: tessor is linked
# dynamically here.
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_BENCHMARKS=OFF \
  -DTESSOR_STATIC_TESSOR=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"

export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/asan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
filter=()
[ -n "${ASAN_TESTS:-}" ] && filter=(-R "$ASAN_TESTS")
ctest --test-dir "$BUILD_DIR" -j"$JOBS" --output-on-failure "${filter[@]}"
echo "run_asan: no reports"
