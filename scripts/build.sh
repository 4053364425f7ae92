#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KSR_BUILD_DIR).
# KSR_WERROR=ON|OFF sets whether warnings stop the build; left unset, the build keeps its last choice.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KSR_WERROR:+-DKSR_WERROR=$KSR_WERROR} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
