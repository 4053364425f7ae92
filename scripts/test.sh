#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_BUILD_DIR:-$root/build}"
# Warnings are errors here, so no new one gets past the suite.
KSR_WERROR=ON "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "$(( $(nproc) > 8 ? 8 : $(nproc) ))" --timeout 600
