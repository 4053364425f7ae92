#!/usr/bin/env bash
# Builds the player and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
exec "$build/ksr"
