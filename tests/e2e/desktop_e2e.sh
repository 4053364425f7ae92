#!/usr/bin/env bash
# The real program on a desktop: arguments on its command line, a second launch handing over to
# the first, the media controls (MPRIS 2) through playerctl and gdbus, refusals of bad arguments,
# the end of the session. Under Xvfb, with a private session bus and a private sound server, and
# checked against what the recording heard.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; exit 1; }
M="$E2E_TMP/media"; mkdir -p "$M/Музыка"
make_two_tones "$M/a.wav" 880 1 440 2
make_tone "$M/b.wav" 660 20
make_tone "$M/Музыка/c d.wav" 880 12
make_two_tones "$M/e.wav" 1320 15 550 15
echo "not media" >"$M/notes.txt"
PC() { playerctl -p ksr3_1 "$@" 2>/dev/null; }

# Options answer without a display, a window or a sound device.
out=$(env -u DISPLAY "$KSR_BIN" --help); rc=$?
check_eq "$rc" 0 "--help exits 0"
case "$out" in *"--enqueue"*"--new-instance"*) pass "--help prints the options";; *) fail "--help: $out";; esac
out=$(env -u DISPLAY "$KSR_BIN" --version); check_eq "$out" "ksr3.1 3.1.0" "--version"
env -u DISPLAY "$KSR_BIN" --bogus >"$E2E_TMP/o" 2>"$E2E_TMP/e"; rc=$?
check_eq "$rc" 2 "an unknown option exits 2"
check_eq "$(wc -c <"$E2E_TMP/o")" 0 "nothing on standard output for an unknown option"
grep -q "Неизвестный параметр «bogus»" "$E2E_TMP/e" && grep -q "^Использование:" "$E2E_TMP/e" && pass "reason and usage on standard error" \
  || fail "unknown option: $(cat "$E2E_TMP/e")"
env -u DISPLAY -u WAYLAND_DISPLAY "$KSR_BIN" "$M/a.wav" >/dev/null 2>"$E2E_TMP/e"; rc=$?
check_eq "$rc" 1 "no display at all exits 1"
check_eq "$(wc -l <"$E2E_TMP/e")" 1 "one line says why"

# First launch: two tones and three refused arguments.
record_start "$E2E_TMP/rec1.raw"
cd "$M"
ksr_start a.wav "file://$M/b.wav" http://example.com/x.mp3 missing.mp3 notes.txt
cd - >/dev/null
wait_window "a.wav - KSR3.1" 30 >/dev/null && pass "the window shows the first argument's name" || fail "no window"
wait_output "PC status" Playing 20 && pass "the first argument plays at once" || fail "status: $(PC status)"
check_eq "$(PC metadata xesam:title)" "a.wav" "title of the first argument"
wait_output "PC metadata xesam:title" "b.wav" 20 && pass "then the second" || fail "no advance to b.wav"
record_stop_once "$E2E_TMP/rec1.raw" "880 440 660" 10
heard=$(pitches_heard "$E2E_TMP/rec1.raw")
same_pitches "$heard" "880 440 660" && pass "heard 880 Hz and 440 Hz, then 660 Hz" || fail "heard: '$heard'"
# The first sound is the file's own start: its first tone is heard for the whole of its second.
first=$(tones_heard "$E2E_TMP/rec1.raw" | awk '{ split($1, a, "@"); split($2, b, "@"); printf "%.1f", b[2] - a[2] }')
awk -v d="$first" 'BEGIN { exit !(d >= 0.9 && d <= 1.1) }' && pass "the first argument is heard from its start" \
  || fail "its first second was heard for $first s"
reports=$(grep -c "^ksr3.1: " "$E2E_TMP/ksr.err")
check_eq "$reports" 3 "one report per refused argument"
grep -q "^ksr3.1: .*http://example.com/x.mp3.*только локальные файлы" "$E2E_TMP/ksr.err" && pass "a web address is refused" \
  || fail "reports: $(cat "$E2E_TMP/ksr.err")"
grep -q '^ksr3.1: Cannot open file "missing.mp3"' "$E2E_TMP/ksr.err" && pass "a missing file is named" || fail "missing.mp3 report"
grep -q "^ksr3.1: Нечего воспроизвести в \"$M/notes.txt\"" "$E2E_TMP/ksr.err" && pass "a file that is not media" || fail "notes.txt report"

# MPRIS properties and methods, through real clients.
prop() { gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.freedesktop.DBus.Properties.Get "$1" "$2" 2>&1; }
check_eq "$(prop org.mpris.MediaPlayer2 Identity)" "(<'ksr3.1'>,)" "Identity"
check_eq "$(prop org.mpris.MediaPlayer2 DesktopEntry)" "(<'org.ksr3_1.ksr'>,)" "DesktopEntry"
check_eq "$(prop org.mpris.MediaPlayer2 SupportedUriSchemes)" "(<['file']>,)" "SupportedUriSchemes"
check_eq "$(prop org.mpris.MediaPlayer2.Player CanSeek)" "(<true>,)" "CanSeek"
check_eq "$(prop org.mpris.MediaPlayer2.Player Rate)" "(<1.0>,)" "Rate"
check_eq "$(PC metadata xesam:url)" "file://$M/b.wav" "xesam:url"
len=$(PC metadata mpris:length); [ "${len:-0}" -ge 20000000 ] && [ "${len:-0}" -le 20050000 ] && pass "mpris:length in µs" || fail "length $len"
case "$(PC metadata mpris:trackid)" in *"/org/ksr3_1/track/1"*) pass "trackid per entry";; *) fail "trackid $(PC metadata mpris:trackid)";; esac
check_eq "$(prop org.mpris.MediaPlayer2 HasTrackList)" "(<true>,)" "HasTrackList"
check_eq "$(PC loop)" "Playlist" "loop Playlist by default"
PC loop Track; PC shuffle On
check_eq "$(PC loop) $(PC shuffle)" "Track On" "playerctl sets loop and shuffle"
PC loop None; check_eq "$(PC loop)" "None" "loop None"
PC loop Playlist; PC shuffle Off
check_eq "$(PC loop) $(PC shuffle)" "Playlist Off" "and back"
tracks=$(gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.TrackList Tracks 2>&1)
check_eq "$tracks" "(<[objectpath '/org/ksr3_1/track/0', '/org/ksr3_1/track/1']>,)" "the track list's ids"

PC --follow status >"$E2E_TMP/follow" 2>/dev/null &
FOLLOW=$!; E2E_PIDS+=($FOLLOW)
wait_until 20 test -s "$E2E_TMP/follow"  # it prints the status it starts from
PC volume 0.5
# The slider's steps are 1/65535: 0.5 reads back as the nearest step.
awk -v v="$(PC volume)" 'BEGIN { exit !(v > 0.4999 && v < 0.5001) }' && pass "volume written and read back" || fail "volume $(PC volume)"
PC pause
wait_output "PC status" Paused 20 && pass "Pause" || fail "pause: $(PC status)"
record_start "$E2E_TMP/rec2.raw"; sleep 1; kill "$REC_PID"
check_eq "$(pitches_heard "$E2E_TMP/rec2.raw")" "" "silence while paused"
PC play
wait_output "PC status" Playing 20 && pass "Play resumes" || fail "play: $(PC status)"
PC stop
wait_output "PC status" Stopped 20 && pass "Stop" || fail "stop: $(PC status)"
wait_output "wc -l <'$E2E_TMP/follow'" 4 10
kill "$FOLLOW" 2>/dev/null
check_eq "$(tr '\n' ' ' <"$E2E_TMP/follow")" "Playing Paused Playing Stopped " "PropertiesChanged follows the status"

# A second launch from another folder, with a relative Cyrillic name: handed over, heard in the first.
record_start "$E2E_TMP/rec3.raw"
t0=$(date +%s%N)
(cd "$M/Музыка" && "$KSR_BIN" "c d.wav" >"$E2E_TMP/o2" 2>"$E2E_TMP/e2"); rc=$?
t1=$(date +%s%N)
check_eq "$rc" 0 "the second launch exits 0"
ms=$(( (t1 - t0) / 1000000 ))
echo "  (the second launch took $ms ms)"
[ "$ms" -lt 3000 ] && pass "the second launch returns at once" || fail "second launch took $ms ms"
wait_output "PC metadata xesam:title" "c d.wav" 20 && pass "the handed-over file plays in the first player" || fail "title $(PC metadata xesam:title)"
check_eq "$(playerctl -l 2>/dev/null | grep -c ksr3_1)" 1 "one player on the bus"
record_stop_once "$E2E_TMP/rec3.raw" 880 10
heard=$(pitches_heard "$E2E_TMP/rec3.raw")
same_pitches "$heard" 880 && pass "heard 880 Hz" || fail "heard '$heard'"
# A terminal without a display still hands over (enqueued: nothing else changes).
env -u DISPLAY -u WAYLAND_DISPLAY "$KSR_BIN" -e "$M/a.wav" 2>"$E2E_TMP/e3"; check_eq "$?" 0 "an enqueued hand-over without a display exits 0"
check_eq "$(wc -c <"$E2E_TMP/e3")" 0 "and says nothing"
sleep 0.3
check_eq "$(PC metadata xesam:title)" "c d.wav" "--enqueue starts nothing"

# Next, Previous and positions on a long track; the position compared with what was heard.
gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.OpenUri "file://$M/e.wav" >/dev/null
wait_output "PC metadata xesam:title" "e.wav" 20 && pass "OpenUri plays the file" || fail "OpenUri: $(PC metadata xesam:title)"
err=$(gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.OpenUri "http://example.com/a.mp3" 2>&1)
case "$err" in *"только локальные файлы"*) pass "OpenUri refuses other schemes";; *) fail "OpenUri http: $err";; esac
# What another process hands over is checked again: only absolute paths of things that exist.
got=$(gdbus call --session -d org.ksr3_1.ksr -o /org/ksr3_1/ksr -m org.ksr3_1.ksr.Instance.Open \
  "[b'relative.wav', b'$M/nothing-here.wav', b'$M/notes.txt']" true 2>&1)
case "$got" in *"Not an absolute path"*"nothing-here.wav"*"notes.txt"*) pass "a hand-over of bad paths gets their reports";;
  *) fail "hand-over of bad paths: $got";; esac
check_eq "$(PC metadata xesam:title)" "e.wav" "and changes nothing"
gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.SetPosition /org/ksr3_1/track/0 25000000 >/dev/null
p=$(PC position); p=${p%.*}
[ "${p:-99}" -le 3 ] && pass "SetPosition for another track is ignored" || fail "SetPosition moved to $p"
gdbus monitor --session -d org.mpris.MediaPlayer2.ksr3_1 >"$E2E_TMP/monitor" 2>/dev/null &
MON=$!; E2E_PIDS+=($MON)
record_start "$E2E_TMP/rec4.raw"
sleep 2
check_eq "$(grep -c PropertiesChanged "$E2E_TMP/monitor")" 0 "no PropertiesChanged while a track just plays on"
PC position 20
record_stop_once "$E2E_TMP/rec4.raw" "1320 550" 10
grep -q "Player.Seeked (int64 20" "$E2E_TMP/monitor" && pass "Seeked after a seek" || fail "no Seeked: $(grep -c Seeked "$E2E_TMP/monitor")"
heard=$(pitches_heard "$E2E_TMP/rec4.raw")
same_pitches "$heard" "1320 550" && pass "heard the start of the track, then its second half from 20 s" || fail "heard: '$heard'"
p=$(PC position); p=${p%.*}
[ "${p:-0}" -ge 20 ] && [ "${p:-0}" -le 25 ] && pass "the position reads past 20 s" || fail "position $p"
# A seek made in the window, a click on the seek bar's left end, is announced too.
read -r X Y < <(window_pos "$(wait_window "e.wav - KSR3.1" 30)")
: >"$E2E_TMP/monitor"
xdotool mousemove $((X + 24 + 11)) $((Y + 16 + 75 + 6)) click 1
moved_back() { p=$(PC position); p=${p%.*}; [ "${p:-99}" -le 5 ] && grep -q "Player.Seeked" "$E2E_TMP/monitor"; }
wait_until 20 moved_back
p=$(PC position); p=${p%.*}
[ "${p:-99}" -le 5 ] && pass "a click on the seek bar moves back ($p s)" || fail "position after the click $p"
grep -q "Player.Seeked" "$E2E_TMP/monitor" && pass "Seeked after the window's own seek" || fail "no Seeked for the seek bar"
kill "$MON" 2>/dev/null
# The playlist: a, b, c d, a (enqueued), e (playing).
PC previous
wait_output "PC metadata xesam:title" "a.wav" 20 && pass "Previous starts the entry before" || fail "previous: $(PC metadata xesam:title)"
check_eq "$(PC metadata mpris:trackid | tr -d "'")" "/org/ksr3_1/track/3" "the enqueued entry"
PC next
wait_output "PC metadata mpris:trackid | tr -d \"'\"" "/org/ksr3_1/track/4" 20 && pass "Next goes on to the following entry" \
  || fail "next: $(PC metadata mpris:trackid)"

# A track that cannot be opened shows its report in a modal box; the media controls still answer
# at once, and what they ask for reports in a box of its own.
MAIN=$(xwininfo -root -children | grep 'KSR3.1"' | awk '{print $1}')
boxes() { xwininfo -root -children | grep 'KSR3.1"' | awk '{print $1}' | grep -vx "$MAIN"; }
printf 'not an mp3 %.0s' $(seq 1 400) >"$M/junk.mp3"
gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.OpenUri "file://$M/junk.mp3" >/dev/null
wait_output "boxes | wc -l" 1 20 && pass "a file that cannot be opened gets a report box" || fail "no report box for junk.mp3"
timeout 5 gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.Next >/dev/null
check_eq "$?" 0 "Next answers while a report box is up"
wait_output "boxes | wc -l" 2 20 && pass "and its own report shows in a box" || fail "boxes: $(boxes | wc -l)"
for w in $(boxes | sort -r); do xdotool windowfocus --sync "$w" key Return; wait_until 20 not viewable "$w"; done
wait_output "boxes | wc -l" 0 20 && pass "the boxes close" || fail "boxes left: $(boxes | wc -l)"

# The end of the session closes the window as its close button does: the state file is written.
kill -TERM "$KSR_PID"
wait_exit "$KSR_PID" 30 && pass "SIGTERM ends the player" || fail "still running after SIGTERM"
[ -f "$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll" ] && check_eq "$(wc -l <"$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll")" 3 "the window state file is written" \
  || fail "no state file after SIGTERM"
# The user's QT_QPA_PLATFORM wins: this player runs (it is on the bus) without an X window.
QT_QPA_PLATFORM=offscreen ksr_start --new-instance
wait_output "playerctl -l | grep -c ksr3_1" 1 20 && pass "the offscreen player runs" || fail "offscreen: $(cat "$E2E_TMP/ksr.err")"
check_eq "$(xwininfo -root -children | grep -c 'KSR3.1')" 0 "and shows no X window"
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 30
# On a Wayland session with an X display the window goes to X, where it may place and shape itself;
# SIGHUP, too, closes it as its close button does.
rm -f "$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll"
WAYLAND_DISPLAY=wayland-ksr-test XDG_SESSION_TYPE=wayland ksr_start --new-instance --fresh
wait_window "ZLT KSR 3.1 - KSR3.1" 30 >/dev/null && pass "a Wayland session's player shows on the X display" \
  || { fail "no window for --new-instance"; cat "$E2E_TMP/ksr.err"; }
# On the bus, it has set up its end of the session too.
wait_output "playerctl -l 2>/dev/null | grep -c ksr3_1" 1 30
kill -HUP "$KSR_PID"
wait_exit "$KSR_PID" 30 && [ -f "$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll" ] && pass "SIGHUP writes the state too" || fail "SIGHUP"

# No session bus: the player runs on its own, without a word about it.
DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus" ksr_start "$M/a.wav"
wait_window "a.wav - KSR3.1" 30 >/dev/null && pass "without a session bus the player runs and plays" || fail "no bus: $(cat "$E2E_TMP/ksr.err")"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "and reports nothing"
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 30

# A running player that does not answer (stopped): a new launch gives up on it within the bound.
ksr_start
FIRST=$KSR_PID
wait_output "playerctl -l | grep -c ksr3_1" 1 20 || fail "the first player is not on the bus"
kill -STOP "$FIRST"
t0=$(date +%s%N)
ksr_start "$M/b.wav"
if wait_window "b.wav - KSR3.1" 30 >/dev/null; then
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  pass "a player that does not answer is left alone ($ms ms to the new window)"
else
  fail "no window beside a stopped player: $(cat "$E2E_TMP/ksr.err")"
fi
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "no report for it"
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 30
kill -CONT "$FIRST"; kill -TERM "$FIRST"; wait_exit "$FIRST" 30

# Two launches at once: one player, holding both files.
"$KSR_BIN" "$M/a.wav" >"$E2E_TMP/r1" 2>&1 &
P1=$!; E2E_PIDS+=($P1)
"$KSR_BIN" "$M/b.wav" >"$E2E_TMP/r2" 2>&1 &
P2=$!; E2E_PIDS+=($P2)
one_left() { alive=0; for p in $P1 $P2; do kill -0 "$p" 2>/dev/null && alive=$((alive + 1)); done; [ "$alive" -eq 1 ]; }
wait_until 30 one_left
check_eq "$alive" 1 "two launches at once leave one player"
check_eq "$(playerctl -l 2>/dev/null | grep -c ksr3_1)" 1 "one player on the bus"
# Quit from the bus closes it as the close button does.
rm -f "$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll"
gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Quit >/dev/null
ended=0
for p in $P1 $P2; do wait_exit "$p" 30 && ended=$((ended + 1)); done
check_eq "$ended" 2 "Quit ends the player"
[ -f "$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll" ] && pass "Quit writes the window state" || fail "no state file after Quit"

finish
