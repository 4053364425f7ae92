#!/usr/bin/env bash
# Prints the time from a second launch ("ksr file", a player already running) to that file's first
# sound in the running player, and how long the second launch itself takes to return; beside them
# the floor of a fresh start: gst-play-1.0 on the same file, and a fresh "ksr --new-instance file".
# Times to sound are read from a continuous recording of a private PulseAudio null sink (bytes heard
# since the launch), each the median of ROUNDS runs.
# Usage: bench/handover.sh [path/to/ksr]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${1:-$here/../build/ksr}"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; exit 1; }
ROUNDS="${ROUNDS:-5}"
TONE="$E2E_TMP/tone.wav"
make_tone "$TONE" 440 2

REC="$E2E_TMP/rec.raw"
parec --format=s16le --rate=44100 --channels=2 --raw --latency-msec=5 -d ksr_null.monitor >"$REC" &
E2E_PIDS+=($!)
sleep 0.5

# Milliseconds of recording from byte offset $1 to the first loud sample.
onset_ms() {
  od -An -v -t d2 -w4 -j "$1" "$REC" | awk '{ if ($1 > 4000 || $1 < -4000) { printf "%d", NR * 1000 / 44100; exit } }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }
wait_quiet() { sleep 2.6; }

: >"$E2E_TMP/floor"; : >"$E2E_TMP/fresh"; : >"$E2E_TMP/hand"; : >"$E2E_TMP/ret"
for r in $(seq 1 "$ROUNDS"); do
  at=$(stat -c %s "$REC")
  gst-play-1.0 --no-interactive -q "$TONE" </dev/null >/dev/null 2>&1
  onset_ms "$at" >>"$E2E_TMP/floor"; echo >>"$E2E_TMP/floor"

  at=$(stat -c %s "$REC")
  "$KSR_BIN" --new-instance "$TONE" >/dev/null 2>&1 &
  pid=$!; E2E_PIDS+=($pid)
  wait_quiet
  kill "$pid"; wait_exit "$pid" 10
  onset_ms "$at" >>"$E2E_TMP/fresh"; echo >>"$E2E_TMP/fresh"
done

ksr_start
wait_window "ZLT KSR 3.1 - KSR3.1" 15 >/dev/null || { echo "the first player did not start"; exit 1; }
sleep 1
for r in $(seq 1 "$ROUNDS"); do
  at=$(stat -c %s "$REC")
  t0=$(date +%s%N)
  "$KSR_BIN" "$TONE" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 )) >>"$E2E_TMP/ret"
  wait_quiet
  # With more than one entry the monitor would go on to the next: silence before the next round.
  playerctl -p ksr3_1 stop 2>/dev/null
  sleep 0.3
  onset_ms "$at" >>"$E2E_TMP/hand"; echo >>"$E2E_TMP/hand"
done

echo "second launch to its file's first sound in the running player (median of $ROUNDS):"
echo "  ksr file (hand-over):            $(grep . "$E2E_TMP/hand" | median) ms"
echo "  the second launch returns after: $(median <"$E2E_TMP/ret") ms"
echo "floor, a fresh start to first sound:"
echo "  gst-play-1.0 file:               $(grep . "$E2E_TMP/floor" | median) ms"
echo "  ksr --new-instance file:         $(grep . "$E2E_TMP/fresh" | median) ms"
echo "(recorder latency included in every figure)"
