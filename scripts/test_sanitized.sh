#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $KSR_SANITIZE_BUILD_DIR). A report from any instrumented process, a test or
# the player a test starts, fails the run: reports are written to files and shown at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KSR_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
KSR_BUILD_DIR="$build" KSR_SANITIZE=ON "$root/scripts/test.sh" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  cat "$reports"/* >&2
  echo "ksr3.1 sanitizers: reports above (from $reports)" >&2
  status=1
fi
exit "$status"
