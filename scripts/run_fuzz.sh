#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in their own build
# folder and runs each fuzz_* target for FUZZ_SECONDS seconds on a copy of its
# seed corpus. Fails when a target finds a crash, a leak or undefined
# behaviour; the input that did it is kept under <build>/fuzz/artifacts/.
# A target whose binary, seeds and dictionary are unchanged since its last
# clean run is skipped (FUZZ_FORCE=1 runs it anyway).
#
#   FUZZ_SECONDS     seconds per target (default 30)
#   FUZZ_BUILD_DIR   build folder (default build-fuzz in the repository)
#   FUZZ_JOBS        parallel build jobs (default: number of cores)
#   FUZZ_TARGETS     space-separated subset of targets to run (default: all)
#   FUZZ_FORCE       1: run even unchanged targets
#   TESSOR_FUZZ_STRICT  1: fuzz_job also requires every result of closed,
#                    workshop-sized drawings to pass the check before export
#                    (see docs/reliability.md)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${FUZZ_JOBS:-$(nproc)}"
FORCE="${FUZZ_FORCE:-0}"

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "run_fuzz: $tool is not installed" >&2; exit 1; }
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/tessor_fuzz.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  echo "run_fuzz: configuring $BUILD_DIR"
  if ! CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTESSOR_FUZZ=ON -DTESSOR_BUILD_GUI=OFF -DTESSOR_BUILD_TESTS=OFF -DTESSOR_BUILD_BENCHMARKS=OFF \
      >"$WORK/configure.log" 2>&1; then
    cat "$WORK/configure.log" >&2
    exit 1
  fi
fi
echo "run_fuzz: building the fuzz targets in $BUILD_DIR"
if ! cmake --build "$BUILD_DIR" --target fuzz_all -j"$JOBS" >"$WORK/build.log" 2>&1; then
  tail -n 80 "$WORK/build.log" >&2
  exit 1
fi

if [ -n "${FUZZ_TARGETS:-}" ]; then
  targets="$FUZZ_TARGETS"
else
  targets="$(cd "$ROOT/fuzz" && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//' | tr '\n' ' ')"
fi

failed=0
for name in $targets; do
  bin="$BUILD_DIR/fuzz/$name"
  [ -x "$bin" ] || { echo "run_fuzz: $bin was not built" >&2; failed=1; continue; }
  seeds="$ROOT/fuzz/corpus/$name"
  dict="$ROOT/fuzz/$name.dict"

  # Fingerprint of what the run depends on.
  stamp="$BUILD_DIR/fuzz/$name.passed"
  fingerprint="$( { sha256sum "$bin"; [ -d "$seeds" ] && find "$seeds" -type f -print0 | sort -z | xargs -0 -r sha256sum;
                   [ -f "$dict" ] && sha256sum "$dict"; echo "seconds=$SECONDS_PER_TARGET strict=${TESSOR_FUZZ_STRICT:-0}"; } | sha256sum | cut -d' ' -f1)"
  if [ "$FORCE" != 1 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$fingerprint" ]; then
    echo "run_fuzz: $name unchanged since its last clean run, skipped"
    continue
  fi

  corpus="$WORK/$name/corpus"
  artifacts="$BUILD_DIR/fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  [ -d "$seeds" ] && cp -R "$seeds/." "$corpus/"
  args=(-max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [ -f "$dict" ] && args+=(-dict="$dict")

  echo "run_fuzz: $name for ${SECONDS_PER_TARGET}s"
  log="$WORK/$name.log"
  if ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
      "$bin" "${args[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done|DONE ' "$log" | sed "s/^/  /" || true
    echo "$fingerprint" >"$stamp"
  else
    echo "run_fuzz: $name FAILED; end of its log:" >&2
    tail -n 60 "$log" >&2
    echo "run_fuzz: the failing input is under $artifacts/ (replay: $bin <file>)" >&2
    rm -f "$stamp"
    failed=1
  fi
done
exit "$failed"
