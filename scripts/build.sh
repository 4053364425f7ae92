#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KSR_BUILD_DIR).
# KSR_WERROR=ON|OFF sets whether warnings stop the build, KSR_SANITIZE=ON|OFF whether it carries
# AddressSanitizer and UndefinedBehaviorSanitizer; left unset, a build keeps its last choice.
# KSR_CMAKE_ARGS adds further configure arguments (a compiler, say); KSR_BUILD_TARGET builds one target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_BUILD_DIR:-$root/build}"

# The package check runs on a fresh build and again whenever its list changes.
stamp="$build/.setup-done"
if [ ! -f "$stamp" ] || [ "$root/scripts/setup.sh" -nt "$stamp" ]; then
  "$root/scripts/setup.sh"
  mkdir -p "$build"
  touch "$stamp"
fi

args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -n "${KSR_WERROR:-}" ] && args+=("-DKSR_WERROR=$KSR_WERROR")
[ -n "${KSR_SANITIZE:-}" ] && args+=("-DKSR_SANITIZE=$KSR_SANITIZE")
# shellcheck disable=SC2206
[ -n "${KSR_CMAKE_ARGS:-}" ] && args+=($KSR_CMAKE_ARGS)
# Quiet when all is well; the whole configure output when it fails.
if ! log="$(cmake -S "$root" -B "$build" -G Ninja "${args[@]}" 2>&1)"; then
  printf '%s\n' "$log" >&2
  echo "ksr3.1 build: configuring $build failed" >&2
  exit 1
fi
cmake --build "$build" --parallel "$(nproc)" ${KSR_BUILD_TARGET:+--target "$KSR_BUILD_TARGET"}
