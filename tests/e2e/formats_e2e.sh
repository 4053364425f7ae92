#!/usr/bin/env bash
# Every format the engine plays (and big-endian wav, which it does not), given as the file manager gives it: on the first launch's command
# line, then one by one through a second launch, each under a name that says nothing of its
# format, each heard at its own pitch; a file of no format named like one is refused in one line.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"; finish; exit 1; }

M="$E2E_TMP/media"
mkdir -p "$M"
tone() {  # file Hz encoder-and-muxer
  gst-launch-1.0 -q audiotestsrc freq="$2" volume=0.5 num-buffers=$((44100 * 20 / 1024)) samplesperbuffer=1024 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! audioresample ! $3 ! filesink location="$1" >/dev/null
}
# name Hz pipeline: a name of its own kind, and the same content under a name that hides it.
FORMATS=(
  "tone.flac 330 flacenc"
  "tone.ogg 392 vorbisenc ! oggmux"
  "tone.opus 523 opusenc ! oggmux"
  "tone.m4a 587 avenc_aac ! mp4mux"
  "tone.aac 659 avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"
  "tone.aiff 698 aiffmux"
  "tone.mkv 784 vorbisenc ! matroskamux"
)
for f in "${FORMATS[@]}"; do
  read -r name hz pipeline <<<"$f"
  tone "$M/$name" "$hz" "$pipeline" || fail "could not make $name"
done
# Big-endian wav (RIFX), as sox writes it when asked for big-endian samples.
sox -n -r 44100 -c 2 -b 16 -B "$M/tone-rifx.wav" synth 20 sine 880 vol 0.5 || fail "could not make tone-rifx.wav"
cp "$M/tone.flac" "$M/flac-without-extension"
head -c 20000 /dev/urandom >"$M/noise.flac"

ksr_start "$M/tone.flac"
wait_window "tone.flac - KSR3.1" 15 >/dev/null || { fail "no window for tone.flac"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }
if wait_for 330; then pass "tone.flac on the command line is heard"; else fail "tone.flac: heard $HZ Hz at $RMS: $(cat "$E2E_TMP/ksr.err")"; fi

for f in "${FORMATS[@]:1}" "tone-rifx.wav 880" "flac-without-extension 330"; do
  read -r name hz _ <<<"$f"
  "$KSR_BIN" "$M/$name" >"$E2E_TMP/o2" 2>"$E2E_TMP/e2"; rc=$?
  [ "$rc" -eq 0 ] && [ ! -s "$E2E_TMP/e2" ] || fail "second launch with $name: rc $rc, $(cat "$E2E_TMP/e2")"
  if wait_for "$hz"; then pass "$name handed over is heard ($HZ Hz)"; else fail "$name: heard $HZ Hz at $RMS: $(cat "$E2E_TMP/ksr.err")"; fi
done

# Noise named .flac: one line on the second launch's error output; the track playing goes on.
"$KSR_BIN" "$M/noise.flac" >"$E2E_TMP/o2" 2>"$E2E_TMP/e2"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/e2")" 1 "noise named .flac gets one report"
grep -q 'noise.flac' "$E2E_TMP/e2" && pass "the report names the file" || fail "report: $(cat "$E2E_TMP/e2")"
if wait_for 330; then pass "the track before goes on"; else fail "after the refusal heard $HZ Hz at $RMS"; fi
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "the player itself reports nothing"

kill "$KSR_PID" 2>/dev/null
wait_exit "$KSR_PID" 10 || fail "the program did not end"
finish
