#!/usr/bin/env bash
# Another program on the session bus floods the player's interfaces and its hand-over, sends one
# huge request and a name of a megabyte, and the bus itself goes away and comes back: the real
# program under Xvfb keeps answering, keeps its names, plays the latest request (heard on a
# private sound server) and bounds what it says. Counts are fixed, every wait has a limit.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; exit 1; }
BUS_CLIENT="${BUS_CLIENT:?set BUS_CLIENT to the built bus_client}"
M="$E2E_TMP/media"; mkdir -p "$M"
make_tone "$M/t1.wav" 440 8
make_tone "$M/t2.wav" 660 8
make_tone "$M/t3.wav" 880 8
val() { sed -n "s/^$1=//p" "$2" | head -n 1; }
names_held() {
  local out="$1" prefix="$2"
  check_eq "$(val "owner org.mpris.MediaPlayer2.ksr3_1" "$out")" 1 "$prefix: the media controls' name is held"
  check_eq "$(val "owner org.ksr3_1.ksr" "$out")" 1 "$prefix: the player's own name is held"
}

# A bus of this test's own at a fixed place, so that it can be started again where it was.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_TMP/stress-bus" >/dev/null 2>&1 &
BUS_PID=$!; E2E_PIDS+=($BUS_PID)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/stress-bus"
for i in $(seq 1 50); do [ -S "$E2E_TMP/stress-bus" ] && break; sleep 0.1; done

ksr_start "$M/t1.wav"
wait_window "t1.wav - KSR3.1" 15 >/dev/null && pass "the player runs" || { fail "no window: $(cat "$E2E_TMP/ksr.err")"; finish; exit 1; }

# 2,000 OpenUri without waiting, the last naming t3.
"$BUS_CLIENT" openuri 2000 "file://$M/t2.wav" "file://$M/t3.wav" >"$E2E_TMP/flood" 2>&1
echo "  (flood: $(val probe_worst_ms "$E2E_TMP/flood") ms worst answer to a Get, all answered after $(val all_answered_ms "$E2E_TMP/flood") ms)"
check_eq "$(val answered "$E2E_TMP/flood")/$(val errors "$E2E_TMP/flood")" "2000/0" "every OpenUri of the flood is answered"
check_eq "$(val probe_unanswered "$E2E_TMP/flood")" 0 "a Get asked all through the flood is always answered"
[ "$(val probe_gets "$E2E_TMP/flood")" -gt 0 ] && pass "the probe asked" || fail "the probe never asked"
names_held "$E2E_TMP/flood" "after the flood"
check_eq "$(val title "$E2E_TMP/flood")" "t3.wav" "the latest request plays"
record_start "$E2E_TMP/rec.raw"
record_stop_once "$E2E_TMP/rec.raw" 880 6
heard=$(pitches_heard "$E2E_TMP/rec.raw")
same_pitches "$heard" 880 && pass "heard the latest request's 880 Hz" || fail "heard '$heard'"

# Hand-overs, as 200 second launches at once would send them.
"$BUS_CLIENT" handover 200 "$M/t2.wav" >"$E2E_TMP/hand" 2>&1
check_eq "$(val answered "$E2E_TMP/hand")/$(val errors "$E2E_TMP/hand")" "200/0" "every hand-over is answered"
check_eq "$(val probe_unanswered "$E2E_TMP/hand")" 0 "Get is answered all through the hand-overs"
names_held "$E2E_TMP/hand" "after the hand-overs"
check_eq "$(val title "$E2E_TMP/hand")" "t2.wav" "the latest hand-over plays"

# One hand-over of 100,000 names that do not exist: a bounded answer, the connection kept.
"$BUS_CLIENT" huge 100000 >"$E2E_TMP/huge" 2>&1
echo "  (huge call: $(val probe_worst_ms "$E2E_TMP/huge") ms worst answer to a Get, answered after $(val all_answered_ms "$E2E_TMP/huge") ms)"
check_eq "$(val answered "$E2E_TMP/huge")/$(val errors "$E2E_TMP/huge")" "1/0" "the huge hand-over is answered"
check_eq "$(val reply_lines "$E2E_TMP/huge")" 21 "with the first 20 reports and a count of the rest"
check_eq "$(val probe_unanswered "$E2E_TMP/huge")" 0 "Get is answered all through it"
names_held "$E2E_TMP/huge" "after the huge call"

# OpenUri of a megabyte-long name: refused, with the name shortened in the answer and on stderr.
"$BUS_CLIENT" longuri 1000000 >"$E2E_TMP/long" 2>&1
check_eq "$(val errors "$E2E_TMP/long")" 1 "a name too long is refused"
[ "$(val reply_bytes "$E2E_TMP/long")" -lt 1000 ] && pass "its answer is short ($(val reply_bytes "$E2E_TMP/long") bytes)" \
  || fail "answer of $(val reply_bytes "$E2E_TMP/long") bytes"
longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$E2E_TMP/ksr.err")
[ "$longest" -lt 1000 ] && pass "no line on stderr is longer than 1000 ($longest)" || fail "a line of $longest on stderr"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 1 "one line for the refused name"

# The bus goes away and comes back at the same address: the player takes its names back.
kill "$BUS_PID"; wait "$BUS_PID" 2>/dev/null
rm -f "$E2E_TMP/stress-bus"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_TMP/stress-bus" >/dev/null 2>&1 &
BUS_PID=$!; E2E_PIDS+=($BUS_PID)
for i in $(seq 1 50); do [ -S "$E2E_TMP/stress-bus" ] && break; sleep 0.1; done
wait_output "playerctl -l 2>/dev/null | grep -c ksr3_1" 1 10 && pass "the media controls' name is back on the new bus" \
  || fail "no media controls after the bus came back: $(cat "$E2E_TMP/ksr.err")"
wait_output "gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner org.ksr3_1.ksr" \
  "(true,)" 10 && pass "and the player's own name" || fail "org.ksr3_1.ksr not held again"
"$KSR_BIN" "$M/t1.wav" >/dev/null 2>&1; check_eq "$?" 0 "a second launch hands over again"
wait_output "playerctl -p ksr3_1 metadata xesam:title 2>/dev/null" "t1.wav" 5 && pass "and its file plays" \
  || fail "title after the hand-over: $(playerctl -p ksr3_1 metadata xesam:title 2>&1)"
check_eq "$(playerctl -l 2>/dev/null | grep -c ksr3_1)" 1 "one player on the bus"

gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Quit >/dev/null
wait_exit "$KSR_PID" 10 && pass "Quit is answered and ends the player" || fail "still running after Quit"
finish
