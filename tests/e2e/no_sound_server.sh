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

ksr_load_list "$E2E_TMP/two.pls" || fail "the list did not load"

# The first entry played with Return.
xdotool mousemove $LX $((LY + 6)) click 1
keyboard_to_main || fail "the main window did not get the keyboard"
xdotool key Return
wait_until 30 grep -q '^ksr3.1: ' "$E2E_TMP/ksr.err"
if grep -q '^ksr3.1: Не удалось открыть вывод звука' "$E2E_TMP/ksr.err"; then
  pass "the first play says that there is no sound output"
else
  fail "no report of the missing sound output: $(cat "$E2E_TMP/ksr.err")"
fi
# Both tracks run out on the clock and the list wraps: the title passes through both names.
SEEN=""
wrapped() {
  SEEN="$SEEN $(xprop -id "$WIN" WM_NAME 2>/dev/null | sed 's/.*= //')"
  case "$SEEN" in *a.wav*b.wav*a.wav*) return 0 ;; *) return 1 ;; esac
}
wait_until 30 wrapped
case "$SEEN" in
  *a.wav*) case "$SEEN" in *b.wav*) pass "the playlist moved on by itself" ;; *) fail "never reached b.wav:$SEEN" ;; esac ;;
  *) fail "never showed a.wav:$SEEN" ;;
esac
close_report_box || fail "the report box did not close"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "1" "one report in all"

xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 30 || fail "the program did not end"
finish
