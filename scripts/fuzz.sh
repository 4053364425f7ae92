#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $KSR_FUZZ_BUILD_DIR), has each write its seeds, then runs each for
# KSR_FUZZ_SECONDS (20 by default) from them. An input that breaks a target is kept under
# build-fuzz/fuzz-findings/ and fails the run; reproduce it with: build-fuzz/tests/fuzz/<target> <file>.
# Usage: scripts/fuzz.sh [target...]   (all of them by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${KSR_FUZZ_SECONDS:-20}"
clang="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$clang" ]; then
  echo "ksr3.1 fuzz: clang++ is missing (scripts/setup.sh installs clang-14)" >&2
  exit 1
fi

export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# Targets write every input to a file; in memory that costs a quarter of what a disk does.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
KSR_BUILD_DIR="$build" KSR_SANITIZE=ON KSR_BUILD_TARGET=ksr_fuzzers \
  KSR_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=$clang -DKSR_FUZZ=ON -DKSR_BUILD_TESTS=OFF" "$root/scripts/build.sh"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets <"$build/tests/fuzz/targets.txt"
fi
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=()
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/$t"
  corpus="$build/fuzz-corpus/$t"
  rm -rf "$corpus"
  mkdir -p "$corpus/found"
  echo "== $t: ${seconds} s"
  if ! KSR_FUZZ_SEEDS_OUT="$corpus/seeds" "$bin" >"$corpus/seeds.log" 2>&1; then
    cat "$corpus/seeds.log" >&2
    failed+=("$t (seeds)")
    continue
  fi
  # -timeout: one input taking seconds is a hang; -rss_limit_mb: one eating memory is a fault too.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/$t-" -print_final_stats=1 "$corpus/found" "$corpus/seeds" \
      >"$corpus/run.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$corpus/run.log" | tr '\n' ' '
    echo
  else
    tail -n 60 "$corpus/run.log" >&2
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "ksr3.1 fuzz: broken: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "ksr3.1 fuzz: ${#targets[@]} targets ran clean"
