#!/usr/bin/env bash
# The playlist kept across starts: left by the close button and by SIGTERM, taken up at the next
# start without arguments at the entry and place it was left, paused (as MPRIS sees it too); a
# deleted entry, broken kept files, --fresh and a start with files. A private X server, session bus and sound server.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init_with_sound || exit 1
make_tone "$M/a.wav" 440 20
# 660 Hz for its first 3 s: a play that goes on from 4 s in never hears it.
make_two_tones "$M/b.wav" 660 3 550 17
make_tone "$M/c.wav" 880 20
K="$XDG_CONFIG_HOME/ksr3.1"
PC() { playerctl -p ksr3_1 "$@" 2>/dev/null; }
# The entry index of the loaded track, from its track id.
# The playing entry's row: its track id's place in the track list.
entry() {
  local id
  id=$(PC metadata mpris:trackid | tr -d "'")
  gdbus call --session --dest org.mpris.MediaPlayer2.ksr3_1 --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.TrackList Tracks 2>/dev/null |
    grep -o "/org/ksr3_1/track/[0-9]*" | grep -nx "$id" | cut -d: -f1 | awk '{ print $1 - 1 }'
}
ms() { awk -v s="$(PC position)" 'BEGIN { printf "%d", s * 1000 }'; }
kept() { sed -n "s/^$1=//p" "$K/playing"; }
close_button() {
  local win x y
  win=$(wait_window "$1" 10) || { fail "no window named $1"; return 1; }
  read -r x y < <(window_pos "$win")
  xdotool mousemove $((x + 24 + 264 + 8)) $((y + 16 + 8)) click 1
  wait_exit "$KSR_PID" 10 || fail "still running after the close button"
}
reports() { grep -c "^ksr3.1: " "$E2E_TMP/ksr.err"; }
within() { [ "$1" -ge $(($2 - $3)) ] && [ "$1" -le $(($2 + $3)) ]; }

# A first start finds nothing kept and says nothing.
ksr_start
ksr_main_window || fail "no window at a first start"
check_eq "$(reports)" 0 "a first start reports nothing"
check_eq "$(PC status)" Stopped "a first start plays nothing"

# Files on the command line play as ever; the close button keeps the list, the entry and its place.
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 10
ksr_start "$M/a.wav" "$M/b.wav" "$M/c.wav"
wait_output "PC metadata xesam:title" a.wav 15 && pass "a start with files plays the first" || fail "title $(PC metadata xesam:title)"
PC next
wait_output "PC metadata xesam:title" b.wav 10 || fail "no step to b.wav"
wait_output 'awk -v p="$(PC position)" "BEGIN { print (p >= 4) }"' 1 10 || fail "b.wav did not get to 4 s"
PC pause; wait_output "PC status" Paused 5
left=$(ms)
close_button "b.wav - KSR3.1"
check_eq "$(tr -d '\r' <"$K/playlist.pls" | tr '\n' ' ')" "$M/a.wav $M/b.wav $M/c.wav " "the list is kept in order"
check_eq "$(kept entries) $(kept entry)" "3 1" "the playing entry is kept"
within "$(kept position)" "$left" 100 && pass "its place is kept" || fail "kept $(kept position), left at $left"

# A start without arguments takes it up: the entry opened at its place, not playing.
record_start "$E2E_TMP/quiet.raw"
ksr_start
wait_output "PC metadata xesam:title" b.wav 15 && pass "the kept entry is opened" || fail "title $(PC metadata xesam:title)"
check_eq "$(entry)" 1 "it is the same row"
sleep 1.5
[ "$(PC status)" != Playing ] && pass "and not playing" || fail "it plays by itself"
check_eq "$(PC status)" Paused "it stands paused"
within "$(ms)" "$left" 100 && pass "at the kept place before Play" || fail "position $(ms) before Play, left at $left"
kill "$REC_PID"; wait "$REC_PID" 2>/dev/null
check_eq "$(pitches_heard "$E2E_TMP/quiet.raw")" "" "nothing heard after the restore"
check_eq "$(reports)" 0 "nothing reported"
# Play goes on from the place; SIGTERM keeps the new one.
record_start "$E2E_TMP/on.raw"
PC play
wait_output "PC status" Playing 5 || fail "Play after the restore"
record_stop_once "$E2E_TMP/on.raw" "550" 8
check_eq "$(pitches_heard "$E2E_TMP/on.raw")" 550 "Play goes on with the kept entry from its place"
wait_output 'awk -v p="$(PC position)" -v l="$left" "BEGIN { print (p * 1000 >= l + 1500) }"' 1 10 || fail "b.wav did not go on"
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 10 || fail "still running after SIGTERM"
term=$(kept position)
[ "$term" -ge "$((left + 1500))" ] && pass "SIGTERM keeps the place reached" || fail "kept $term after SIGTERM, left at $left"
ksr_start
wait_output "PC metadata xesam:title" b.wav 15 || fail "no restore after SIGTERM"
check_eq "$(PC status)" Paused "paused after SIGTERM"
within "$(ms)" "$term" 5 && pass "at the place SIGTERM left" || fail "position $(ms) before Space, kept $term"
# Space goes on as from any pause.
WIN=$(wait_window "b.wav - KSR3.1" 10) && keyboard_to_main || fail "the main window did not get the keyboard"
xdotool key space
wait_output "PC status" Playing 5 || fail "Space after the restore"
[ "$(ms)" -ge "$term" ] && pass "taken up where SIGTERM left it" || fail "position $(ms), kept $term"
kill -TERM "$KSR_PID"; wait_exit "$KSR_PID" 10

# The kept entry's file was deleted: the list and the row stay, one line says why.
mv "$M/b.wav" "$M/b.away"
ksr_start
wait_window "b.wav - KSR3.1" 15 >/dev/null || fail "no window with the kept entry gone"
wait_output "reports" 1 10 && pass "one line for the deleted entry" || fail "reports: $(cat "$E2E_TMP/ksr.err")"
grep -q "b.wav" "$E2E_TMP/ksr.err" && pass "naming it" || fail "reports: $(cat "$E2E_TMP/ksr.err")"
check_eq "$(PC status)" Stopped "nothing plays"
close_button "b.wav - KSR3.1"
check_eq "$(tr -d '\r' <"$K/playlist.pls" | wc -l) $(kept entry)" "3 1" "the list and the row are kept as they were"
mv "$M/b.away" "$M/b.wav"

# Broken kept files: an empty start, one line, and the files set aside rather than overwritten.
for broken in "entries=3\nentry=x\n" "entries=2\nentry=1\n" "garbage"; do
  printf "$broken" >"$K/playing"
  cp "$K/playlist.pls" "$E2E_TMP/list.before"
  ksr_start
  ksr_main_window || fail "no window with a broken kept place"
  wait_output "reports" 1 10 && pass "broken '$broken': one line" || fail "broken '$broken': $(cat "$E2E_TMP/ksr.err")"
  check_eq "$(PC status)" Stopped "broken '$broken': nothing plays"
  [ -z "$(PC metadata xesam:title)" ] && pass "broken '$broken': nothing loaded" || fail "broken '$broken': loaded"
  close_button "ZLT KSR 3.1 - KSR3.1"
  cmp -s "$K/playlist.pls.broken" "$E2E_TMP/list.before" && pass "broken '$broken': the list is set aside whole" \
    || fail "broken '$broken': list not kept aside"
  check_eq "$(cat "$K/playing.broken")" "$(printf "$broken")" "broken '$broken': the place is set aside whole"
  check_eq "$(kept entries)" 0 "broken '$broken': the empty list is kept now"
  cp "$E2E_TMP/list.before" "$K/playlist.pls"
done

# A kept list that cannot be read (here a folder in its place) is set aside the same way.
mv "$K/playlist.pls" "$E2E_TMP/list.kept"
mkdir "$K/playlist.pls"; touch "$K/playlist.pls/inside"
ksr_start
ksr_main_window || fail "no window with an unreadable kept list"
wait_output "reports" 1 10 && pass "an unreadable list: one line" || fail "unreadable list: $(cat "$E2E_TMP/ksr.err")"
close_button "ZLT KSR 3.1 - KSR3.1"
[ -e "$K/playlist.pls.broken/inside" ] && [ -f "$K/playlist.pls" ] && pass "an unreadable list is set aside, not lost" \
  || fail "unreadable list: $(ls -la "$K")"
rm -rf "$K/playlist.pls.broken"; mv "$E2E_TMP/list.kept" "$K/playlist.pls"

# --fresh: empty, and the kept files are neither read nor written.
printf 'entries=3\nentry=2\nposition=1000\nloop=Track\nequalizer=flat\n' >"$K/playing"
cp "$K/playing" "$E2E_TMP/place.before"
ksr_start --fresh
ksr_main_window || fail "no window with --fresh"
check_eq "$(PC status)" Stopped "--fresh starts empty"
close_button "ZLT KSR 3.1 - KSR3.1"
cmp -s "$K/playing" "$E2E_TMP/place.before" && cmp -s "$K/playlist.pls" "$E2E_TMP/list.before" \
  && pass "--fresh leaves the kept files alone" || fail "--fresh changed the kept files"
check_eq "$(reports)" 0 "--fresh reports nothing"

# The restore after --fresh still finds them, and keys of later versions survive a save.
ksr_start
wait_output "PC metadata xesam:title" c.wav 15 && pass "the kept list outlives --fresh" || fail "title $(PC metadata xesam:title)"
check_eq "$(PC loop)" Track "the kept loop mode is taken up"
PC shuffle On; wait_output "PC shuffle" On 5 || fail "shuffle not set"
close_button "c.wav - KSR3.1"
check_eq "$(kept equalizer)" flat "an unknown key is kept"
check_eq "$(kept loop) $(kept shuffle)" "Track 1" "the play modes are kept"

# A start with files begins with them alone, and plays the first.
record_start "$E2E_TMP/files.raw"
ksr_start "$M/a.wav"
wait_output "PC status" Playing 15 || fail "a start with files does not play"
record_stop_once "$E2E_TMP/files.raw" "440" 8
check_eq "$(pitches_heard "$E2E_TMP/files.raw")" 440 "a start with files plays its first file"
check_eq "$(PC loop) $(PC shuffle)" "Track On" "and the play modes kept before"
close_button "a.wav - KSR3.1"
check_eq "$(tr -d '\r' <"$K/playlist.pls")" "$M/a.wav" "and keeps only its files"

finish
