#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $KSR_FUZZ_BUILD_DIR), has each write its seeds, then runs each for
# KSR_FUZZ_SECONDS (20 by default) from its seeds and from tests/fuzz/corpus/<target>/, the inputs
# where the longest runs so far stopped; KSR_FUZZ_JOBS targets (4) run at a time. An input that
# breaks a target is kept under build-fuzz/fuzz-findings/ and fails the run; reproduce it with:
# build-fuzz/tests/fuzz/<target> <file>. KSR_FUZZ_UPDATE_CORPUS=1 afterwards makes each clean
# target's tree corpus again: the fewest inputs that reach every edge reached, with its hit counts
# where that takes at most KSR_FUZZ_CORPUS_MAX (40) inputs.
# Usage: scripts/fuzz.sh [target...]   (all of them by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${KSR_FUZZ_SECONDS:-20}"
jobs="${KSR_FUZZ_JOBS:-4}"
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

# One target: its seeds, then the run; the verdict in $corpus/verdict.
run_target() {
  local t="$1" bin="$build/tests/fuzz/$1" corpus="$build/fuzz-corpus/$1" kept="$root/tests/fuzz/corpus/$1"
  rm -rf "$corpus"
  mkdir -p "$corpus/found"
  local from=("$corpus/seeds")
  [ -d "$kept" ] && from=("$kept" "$corpus/seeds")
  if ! KSR_FUZZ_SEEDS_OUT="$corpus/seeds" "$bin" >"$corpus/seeds.log" 2>&1; then
    echo seeds >"$corpus/verdict"
    return
  fi
  # -timeout: one input taking seconds is a hang; -rss_limit_mb: one eating memory is a fault too.
  # New inputs go to the first folder only: the tree's corpus is read, not written.
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/$t-" -print_final_stats=1 "$corpus/found" "${from[@]}" \
      >"$corpus/run.log" 2>&1; then
    echo broken >"$corpus/verdict"
    return
  fi
  if [ "${KSR_FUZZ_UPDATE_CORPUS:-0}" = 1 ]; then
    # Every edge with its hit counts; where that takes more than a few dozen inputs, edges only;
    # where even that does, the inputs that reach the most edges, greedily, up to the bound.
    local counters max="${KSR_FUZZ_CORPUS_MAX:-40}"
    for counters in 1 0; do
      rm -rf "$corpus/merged" "$corpus/merge.ctl"
      mkdir -p "$corpus/merged"
      if ! "$bin" -set_cover_merge=1 -use_counters=$counters -merge_control_file="$corpus/merge.ctl" -timeout=10 \
          -rss_limit_mb=2048 "$corpus/merged" "$corpus/found" "${from[@]}" >"$corpus/merge.log" 2>&1; then
        echo merge >"$corpus/verdict"
        return
      fi
      [ "$(ls "$corpus/merged" | wc -l)" -le "$max" ] && break
    done
    if [ "$(ls "$corpus/merged" | wc -l)" -gt "$max" ]; then
      rm -rf "$corpus/merged"
      mkdir -p "$corpus/merged"
      # The control file: the count of inputs, the count already in the output, their paths, then
      # "COV <input> <edge>..." for each input.
      awk -v max="$max" '
        NR == 1 { n = $1; next }
        NR == 2 { next }
        NR <= n + 2 { path[NR - 3] = $0; next }
        $1 == "COV" { edges[$2] = edges[$2] " " $0 }
        END {
          for (k = 0; k < max; k++) {
            best = -1; gain = 0
            for (f in edges) {
              m = split(edges[f], e, " "); g = 0
              for (i = 3; i <= m; i++) if (!(e[i] in covered)) g++
              if (g > gain || (g == gain && g > 0 && f + 0 < best + 0)) { gain = g; best = f }
            }
            if (best < 0) break
            m = split(edges[best], e, " ")
            for (i = 3; i <= m; i++) covered[e[i]] = 1
            delete edges[best]
            print path[best]
          }
        }' "$corpus/merge.ctl" | while IFS= read -r input; do cp "$input" "$corpus/merged/"; done
    fi
    rm -rf "$kept"
    mv "$corpus/merged" "$kept"
  fi
  echo clean >"$corpus/verdict"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== $t: ${seconds} s"
  run_target "$t" &
done
wait

failed=()
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  case "$(cat "$corpus/verdict" 2>/dev/null)" in
    clean)
      printf '%s: ' "$t"
      grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$corpus/run.log" | tr '\n' ' '
      [ "${KSR_FUZZ_UPDATE_CORPUS:-0}" = 1 ] && printf 'corpus: %s inputs' "$(ls "$root/tests/fuzz/corpus/$t" | wc -l)"
      echo ;;
    seeds) cat "$corpus/seeds.log" >&2; failed+=("$t (seeds)") ;;
    merge) tail -n 30 "$corpus/merge.log" >&2; failed+=("$t (corpus merge)") ;;
    *) tail -n 60 "$corpus/run.log" >&2; failed+=("$t") ;;
  esac
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "ksr3.1 fuzz: broken: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "ksr3.1 fuzz: ${#targets[@]} targets ran clean"
