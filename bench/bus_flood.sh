#!/usr/bin/env bash
# Prints how the player answers a hostile or careless client on the session bus: the worst time a
# Get or Raise waited while 1,000 and 10,000 OpenUri were sent without waiting, while one
# Instance.Open of 600,000 names that do not exist was taken, and around a refused OpenUri of a
# 1 MB name; for each, when the last call was answered, how many answers never came, and the
# state after (status, title, the names held). Beside it the floor, the same probe on the player
# left alone, and mpv with mpv-mpris on the same OpenUri cases where they are installed.
# Usage: bench/bus_flood.sh [path/to/ksr]   (each client run is bounded by KSR_BENCH_LIMIT_S, 120)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${1:-$here/../build/ksr}"
BUS_CLIENT="${BUS_CLIENT:-$(dirname "$KSR_BIN")/bus_client}"
LIMIT="${KSR_BENCH_LIMIT_S:-120}"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; exit 1; }
[ -x "$BUS_CLIENT" ] || { echo "no $BUS_CLIENT: build the target bus_client" >&2; exit 1; }
M="$E2E_TMP/media"; mkdir -p "$M"
make_tone "$M/a.wav" 440 30
make_tone "$M/b.wav" 660 30
lame_ok=0
gst-launch-1.0 -q audiotestsrc num-buffers=200 freq=880 ! audioconvert ! lamemp3enc ! xingmux ! filesink location="$M/c.mp3" \
  2>/dev/null && lame_ok=1
LAST="$M/b.wav"; [ "$lame_ok" = 1 ] && LAST="$M/c.mp3"

val() { sed -n "s/^$1=//p" "$2" | head -n 1; }
row() {  # player case output
  printf '%-5s %-26s %9s %9s %6s %11s  %-8s %-8s %s\n' "$1" "$2" "$(val probe_worst_ms "$3")" "$(val all_answered_ms "$3")" \
    "$(val probe_unanswered "$3")" "$(val reply_bytes "$3")" "$(val status "$3")" "$(val title "$3")" \
    "$(val "owner $SERVICE" "$3")/$(val "owner org.ksr3_1.ksr" "$3")"
}
run() {  # player case args...
  local player="$1" name="$2"; shift 2
  timeout "$LIMIT" "$BUS_CLIENT" "$@" >"$E2E_TMP/out" 2>&1 || echo "probe_worst_ms=timeout" >>"$E2E_TMP/out"
  row "$player" "$name" "$E2E_TMP/out"
}
header() {
  printf '%-5s %-26s %9s %9s %6s %11s  %-8s %-8s %s\n' player case "worst ms" "last ms" unans "reply bytes" status title names
}

echo "answer times on a private session bus; goal: every Get/Raise within 200 ms (floor: idle)"
header
SERVICE=org.mpris.MediaPlayer2.ksr3_1; export SERVICE
ksr_start "$M/a.wav"
wait_window "a.wav - KSR3.1" 15 >/dev/null || { echo "the player did not start: $(cat "$E2E_TMP/ksr.err")"; exit 1; }
sleep 1
run ksr "idle (floor)" idle 0
run ksr "OpenUri x 1,000" openuri 1000 "file://$M/a.wav" "file://$LAST"
run ksr "OpenUri x 10,000" openuri 10000 "file://$M/a.wav" "file://$LAST"
PROBE=bus run bus "the same, the bus's own" openuri 10000 "file://$M/a.wav" "file://$LAST"
run ksr "Instance.Open of 600,000" huge 600000
PROBE=bus run bus "the same, the bus's own" huge 600000
run ksr "OpenUri of a 1 MB name" longuri 1000000
echo "ksr: stderr after all of it: $(wc -l <"$E2E_TMP/ksr.err") lines, longest $(awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$E2E_TMP/ksr.err") characters"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10

if command -v mpv >/dev/null 2>&1 && ls /etc/mpv/scripts/mpris.so /usr/lib/mpv-mpris/mpris.so >/dev/null 2>&1; then
  SERVICE=org.mpris.MediaPlayer2.mpv; export SERVICE
  mpv --idle=yes --force-window=no --no-video --no-terminal --loop-file=inf "$M/a.wav" >"$E2E_TMP/mpv.log" 2>&1 &
  MPV=$!; E2E_PIDS+=($MPV)
  wait_output "playerctl -l 2>/dev/null | grep -c '^mpv'" 1 10 || echo "mpv did not come on the bus"
  run mpv "idle (floor)" idle 0
  run mpv "OpenUri x 1,000" openuri 1000 "file://$M/a.wav" "file://$LAST"
  run mpv "OpenUri x 10,000" openuri 10000 "file://$M/a.wav" "file://$LAST"
  run mpv "OpenUri of a 1 MB name" longuri 1000000
  kill "$MPV" 2>/dev/null
else
  echo "mpv with mpv-mpris is not installed here: no figures beside it"
fi
echo "(worst ms: the slowest answer to the probe's Get/Raise, one every 10 ms; last ms: when the last call was answered;"
echo " bus: the same probe asked of the bus daemon itself, the floor of what a client waits under that load;"
echo " unans: probe calls left unanswered for 5 s; names: the MPRIS name / org.ksr3_1.ksr held after; the Instance.Open"
echo " case is ksr's own hand-over, which mpv has no counterpart of)"
