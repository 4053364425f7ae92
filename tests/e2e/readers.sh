#!/usr/bin/env bash
# The real program under a real X server, heard through a private sound server: a playlist of
# files that the engine alone cannot take (a MIDI file that makes its parser spin, an mp3 named
# .wav, a gigabyte of zeros named .mp3, A-law under an extensible header), played from the keyboard.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"; finish; exit 1; }

M="$E2E_TMP/music"
mkdir -p "$M"
# One organ note of two seconds in 20 s of song, with a real-time byte (0xF8) and a song-select (0xF3) inside the track.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x18\x00\xc0\x13\x00\x90\x48\x7f\x00\xf8\x00\xf3\x01\x8f\x00\x80\x48\x00\x81\x87\x00\xff\x2f\x00' \
  >"$M/stall.mid"
gst-launch-1.0 -q audiotestsrc freq=880 volume=0.5 num-buffers=$((44100 * 20 / 1024)) samplesperbuffer=1024 \
  ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$M/source.wav" >/dev/null
lame --quiet -b 128 "$M/source.wav" "$M/really_an_mp3.wav"
truncate -s 1G "$M/zeros.mp3"
# A-law at 8 kHz mono, 20 s of 440 Hz, under WAVE_FORMAT_EXTENSIBLE.
gst-launch-1.0 -q audiotestsrc freq=440 volume=0.5 num-buffers=160 samplesperbuffer=1000 \
  ! audio/x-raw,rate=8000,channels=1 ! alawenc ! filesink location="$M/alaw.raw" >/dev/null
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
DATA=$(stat -c %s "$M/alaw.raw")
{
  printf 'RIFF'; le32 $((4 + 48 + 8 + DATA)); printf 'WAVEfmt '; le32 40
  printf '\xfe\xff\x01\x00'; le32 8000; le32 8000; printf '\x01\x00\x08\x00\x16\x00\x08\x00'; le32 4
  printf '\x06\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71'
  printf 'data'; le32 "$DATA"; cat "$M/alaw.raw"
} >"$M/alaw_extensible.wav"
printf '%s\r\n' "$M/stall.mid" "$M/really_an_mp3.wav" "$M/zeros.mp3" "$M/alaw_extensible.wav" >"$E2E_TMP/list.pls"

ksr_start
ksr_main_window || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }

ksr_load_list "$E2E_TMP/list.pls" || fail "the list did not load"

# The MIDI entry: it sounds, and the window still answers (its title follows the track).
xdotool mousemove $LX $((LY + 6)) click 1
keyboard_to_main || fail "the main window did not get the keyboard"
xdotool key Return
# The soundfont synthesizer plays softly: a level well above the silence of the null sink.
levels=""
midi_heard() {
  read -r HZ RMS < <(hear 0.4)
  levels+=" $RMS"
  [ "$RMS" -gt 150 ]
}
if wait_until 20 midi_heard; then pass "the MIDI file that stalls the engine's parser is heard (level $RMS)"; else fail "the MIDI file was not heard (levels$levels)"; fi
if wait_window "stall.mid - KSR3.1" 10 >/dev/null; then pass "the window answers while it plays"; else fail "no title of the MIDI track: $(xwininfo -root -children | grep KSR)"; fi

xdotool key XF86AudioNext
if wait_for 880; then pass "an mp3 named .wav plays (heard $HZ Hz)"; else fail "after Next heard $HZ Hz at $RMS: $(xwininfo -root -children | grep KSR) $(cat "$E2E_TMP/ksr.err")"; fi

# A gigabyte of zeros: refused at once, in the engine's words.
xdotool key XF86AudioNext
t0=$(date +%s%N)
wait_until 10 grep -q '^ksr3.1: ' "$E2E_TMP/ksr.err"
ms=$(( ($(date +%s%N) - t0) / 1000000 ))
if grep -q '^ksr3.1: Не удалось определить тип потока.' "$E2E_TMP/ksr.err"; then
  pass "the file of zeros is refused within $((ms / 1000)).$((ms % 1000 / 100)) s"
else
  fail "no refusal of the file of zeros: $(cat "$E2E_TMP/ksr.err")"
fi
close_report_box || fail "the report box did not close"

# The box is gone; the keys go to the main window again.
keyboard_to_main || fail "the main window did not get the keyboard back"
xdotool key XF86AudioNext
if wait_for 440; then pass "A-law under an extensible header plays (heard $HZ Hz)"; else fail "after Next heard $HZ Hz at $RMS: $(xwininfo -root -children | grep -i 'ksr\|alaw') $(cat "$E2E_TMP/ksr.err")"; fi

check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "1" "no report but the one of the zeros"
xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 30 || fail "the program did not end"
finish
