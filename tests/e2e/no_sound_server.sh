#!/usr/bin/env bash
# The real program under a real X server on a machine whose sound server does not answer: the
# window starts, the first play says once that no sound output could be opened, and the playlist
# still moves on by itself without another word.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
export PULSE_SERVER="unix:$E2E_TMP/no-such-socket"

tone() {
  gst-launch-1.0 -q audiotestsrc freq="$1" num-buffers=$((44100 * 6 / 10 / 1024)) samplesperbuffer=1024 \
    ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$2" >/dev/null
}
tone 440 "$E2E_TMP/a.wav"
tone 880 "$E2E_TMP/b.wav"
printf '%s\r\n%s\r\n' "$E2E_TMP/a.wav" "$E2E_TMP/b.wav" >"$E2E_TMP/two.pls"

ksr_start
ksr_main_window || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }
pass "the window starts without a sound server"

ksr_load_list "$E2E_TMP/two.pls" >/dev/null || fail "no load dialog"
sleep 0.5

# The first entry played with Return.
xdotool mousemove $LX $((LY + 6)) click 1
sleep 0.3
xdotool key Return
for i in $(seq 1 50); do grep -q '^ksr3.1: ' "$E2E_TMP/ksr.err" && break; sleep 0.1; done
if grep -q '^ksr3.1: Не удалось открыть вывод звука' "$E2E_TMP/ksr.err"; then
  pass "the first play says that there is no sound output"
else
  fail "no report of the missing sound output: $(cat "$E2E_TMP/ksr.err")"
fi
# Both tracks run out on the clock and the list wraps: the title passes through both names.
SEEN=""
for i in $(seq 1 20); do
  SEEN="$SEEN $(xprop -id "$WIN" WM_NAME 2>/dev/null | sed 's/.*= //')"
  sleep 0.2
done
case "$SEEN" in
  *a.wav*) case "$SEEN" in *b.wav*) pass "the playlist moved on by itself" ;; *) fail "never reached b.wav:$SEEN" ;; esac ;;
  *) fail "never showed a.wav:$SEEN" ;;
esac
xdotool key Return
sleep 0.5
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "1" "one report in all"

xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 10 || fail "the program did not end"
finish
