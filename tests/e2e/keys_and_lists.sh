#!/usr/bin/env bash
# The real program under a real X server, heard through a private sound server: an M3U list of
# another player loaded through the load dialog, then played and paused from the keyboard alone.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1

# A private PulseAudio with a null sink; the player plays into it and parec hears its monitor.
PA_DIR="$E2E_TMP/pulse"
mkdir -p "$PA_DIR/config"
cat >"$PA_DIR/private.pa" <<PA
load-module module-null-sink sink_name=ksr_null rate=44100 channels=2
load-module module-native-protocol-unix socket=$PA_DIR/native auth-anonymous=1
set-default-sink ksr_null
PA
HOME="$PA_DIR" XDG_RUNTIME_DIR="$PA_DIR" XDG_CONFIG_HOME="$PA_DIR/config" PULSE_SERVER= \
  DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 \
  --use-pid-file=no --realtime=no --high-priority=no --disallow-exit=yes --log-target=stderr \
  -F "$PA_DIR/private.pa" 2>"$PA_DIR/log" &
E2E_PIDS+=($!)
export PULSE_SERVER="unix:$PA_DIR/native"
for i in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { fail "pulseaudio did not start: $(cat "$PA_DIR/log")"; finish; exit 1; }
# An idle null sink sleeps in long blocks; a low-latency listener keeps it running.
parec --device=ksr_null.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >/dev/null &
E2E_PIDS+=($!)

# The tone heard over the next $1 seconds: "<Hz> <RMS>" from the left channel.
hear() {
  local raw="$E2E_TMP/heard.raw"
  parec --device=ksr_null.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >"$raw" &
  local rec=$!
  sleep "$1"
  kill "$rec" 2>/dev/null; wait "$rec" 2>/dev/null
  od -An -v -td2 "$raw" | awk '
    { for (i = 1; i <= NF; i++) { n++; if (n % 2 == 1) { x = $i; m++; s += x * x; if (prev < 0 && x >= 0) up++; prev = x } } }
    END { if (m == 0) { print "0 0"; exit } printf "%d %d\n", up * 44100 / m, sqrt(s / m) }'
}
near() { [ "$1" -ge $(($2 - 15)) ] && [ "$1" -le $(($2 + 15)) ]; }
# Listens in short stretches until the tone $1 is heard (0: until silence), for up to 6 s; leaves
# the last "<Hz> <RMS>" in HZ and RMS.
wait_for() {
  local i
  for i in $(seq 1 10); do
    read -r HZ RMS < <(hear 0.6)
    if [ "$1" -eq 0 ]; then [ "$RMS" -lt 100 ] && return 0
    else near "$HZ" "$1" && [ "$RMS" -gt 1000 ] && return 0; fi
  done
  return 1
}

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
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }
sleep 1
read -r X Y < <(window_pos "$WIN")
LX=$((X + 24 + 8 + 60)); LY=$((Y + 169 + 8))

# "Загр", "Загрузить плейлист", the list's path typed into the dialog.
xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1
sleep 0.5
xdotool key Down Down Return
if wait_window "Open" 10 >/dev/null; then
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 200))
  xdotool type --delay 20 -- "$E2E_TMP/lists/mix.m3u"
  sleep 0.3
  xdotool key Return
else
  fail "no load dialog"
fi
# One report for the address left out; its box is closed with Return.
for i in $(seq 1 50); do grep -q '^ksr3.1: ' "$E2E_TMP/ksr.err" && break; sleep 0.1; done
if grep -q '^ksr3.1: Список .*пропущено записей: 1 (адреса http' "$E2E_TMP/ksr.err"; then
  pass "the address in the list is left out and reported"
else
  fail "no report of the address left out: $(cat "$E2E_TMP/ksr.err")"
fi
sleep 0.5
xdotool key Return
sleep 0.5

# A click selects the first entry; from here on only keys.
xdotool mousemove $LX $((LY + 6)) click 1
sleep 0.3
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
wait_exit "$KSR_PID" 10 || fail "the program did not end"
finish
