#!/usr/bin/env bash
# The real program under a real X server, heard through a private sound server: an M3U list of
# another player loaded through the load dialog, then played and paused from the keyboard alone.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1

e2e_sound_start || { fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"; finish; exit 1; }

mkdir -p "$E2E_TMP/Музыка" "$E2E_TMP/lists"
tone() {
  gst-launch-1.0 -q audiotestsrc freq="$1" volume=0.5 num-buffers=$((44100 * 20 / 1024)) samplesperbuffer=1024 \
    ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$2" >/dev/null
}
tone 440 "$E2E_TMP/Музыка/первая.wav"
tone 880 "$E2E_TMP/Музыка/вторая.wav"
# The second entry as a percent-encoded file URI, as other players write Cyrillic names.
percent_encode() {
  local hex out=""
  for hex in $(printf '%s' "$1" | od -An -v -tx1); do
    local c=$((16#$hex))
    if { [ $c -ge 48 ] && [ $c -le 57 ]; } || { [ $c -ge 65 ] && [ $c -le 90 ]; } || { [ $c -ge 97 ] && [ $c -le 122 ]; } ||
      [ $c -eq 47 ] || [ $c -eq 46 ] || [ $c -eq 45 ] || [ $c -eq 95 ]; then
      out+=$(printf "\\x$hex")
    else
      out+="%${hex^^}"
    fi
  done
  printf '%s' "$out"
}
SECOND_URI="file://$(percent_encode "$E2E_TMP/Музыка/вторая.wav")"
printf '#EXTM3U\r\n#EXTINF:20,First\r\n../Музыка/первая.wav\r\n#EXTINF:20,Second\r\n%s\r\nhttp://127.0.0.1:9/live\r\n' \
  "$SECOND_URI" >"$E2E_TMP/lists/mix.m3u"

ksr_start
ksr_main_window || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }

ksr_load_list "$E2E_TMP/lists/mix.m3u" || fail "the list did not load"
# One report for the address left out; its box is closed with Return.
wait_until 30 grep -q '^ksr3.1: ' "$E2E_TMP/ksr.err"
if grep -q '^ksr3.1: Список .*пропущено записей: 1 (адреса http' "$E2E_TMP/ksr.err"; then
  pass "the address in the list is left out and reported"
else
  fail "no report of the address left out: $(cat "$E2E_TMP/ksr.err")"
fi
close_report_box || fail "the report box did not close"

# A click selects the first entry; from here on only keys.
xdotool mousemove $LX $((LY + 6)) click 1
keyboard_to_main || fail "the main window did not get the keyboard"
xdotool key Return
if wait_for 440; then pass "Return plays the first entry (heard $HZ Hz)"; else fail "after Return heard $HZ Hz at $RMS"; fi

xdotool key XF86AudioNext
if wait_for 880; then pass "the media key Next plays the URI entry (heard $HZ Hz)"; else fail "after Next heard $HZ Hz at $RMS"; fi

xdotool key space
if wait_for 0; then pass "Space pauses (level $RMS)"; else fail "after Space heard $HZ Hz at $RMS"; fi

xdotool key space
if wait_for 880; then pass "Space again resumes (heard $HZ Hz)"; else fail "after the second Space heard $HZ Hz at $RMS"; fi

check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "1" "no report but the one of the list"
xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 30 || fail "the program did not end"
finish
