#!/usr/bin/env bash
# Prints the time from launch to the main window being shown, the resident memory after start-up,
# and the CPU time the idle window uses over 30 s (set IDLE_SECONDS to change), on a private X server.
# Usage: bench/startup.sh [path/to/ksr]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${1:-$here/../build/ksr}"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
IDLE_SECONDS="${IDLE_SECONDS:-30}"
HZ=$(getconf CLK_TCK)

shown_ms() {
  local start end
  start=$(date +%s%N)
  ksr_start
  # Polled every 5 ms for a fine figure, for at most 30 s.
  while [ $(( $(date +%s%N) - start )) -lt 30000000000 ]; do
    if xwininfo -root -children 2>/dev/null | grep -qE '"(ksr3\.1|ZLT KSR 3\.1 - KSR3\.1)"'; then
      local id
      id=$(xwininfo -root -children | grep -E '"(ksr3\.1|ZLT KSR 3\.1 - KSR3\.1)"' | awk '{print $1}' | head -n1)
      if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then break; fi
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  SHOWN_MS=$(( (end - start) / 1000000 ))
  [ "$SHOWN_MS" -lt 30000 ] || { echo "the window was not shown within 30 s" >&2; exit 1; }
}

times=()
for i in 1 2 3 4 5; do
  shown_ms
  times+=("$SHOWN_MS")
  kill "$KSR_PID"; wait_exit "$KSR_PID" 5
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "launch to window shown: median ${sorted[2]} ms (runs: ${times[*]})"

ksr_start
sleep 3
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$KSR_PID/status")
echo "resident memory after start-up: $((rss_kb / 1024)) MB (${rss_kb} kB)"

cpu() { awk '{print $14 + $15}' "/proc/$KSR_PID/stat"; }
c0=$(cpu)
sleep "$IDLE_SECONDS"
c1=$(cpu)
awk -v d=$((c1 - c0)) -v hz="$HZ" -v s="$IDLE_SECONDS" 'BEGIN { printf "idle CPU time over %d s: %.3f s\n", s, d / hz }'
