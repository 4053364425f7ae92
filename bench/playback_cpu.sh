#!/usr/bin/env bash
# Prints the CPU time used over 30 s (PLAY_SECONDS) of playing a 60 s mp3: by the player, by gst-play-1.0
# and by a bare gst-launch-1.0 playbin, on the same file in the same run, with the ratios; and the time
# from a double-click on a playlist entry to the first sound, heard on a private PulseAudio null sink.
# Usage: bench/playback_cpu.sh [path/to/ksr]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${1:-$here/../build/ksr}"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
PLAY_SECONDS="${PLAY_SECONDS:-30}"
HZ=$(getconf CLK_TCK)

e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; exit 1; }

MP3="$E2E_TMP/tone60.mp3"
gst-launch-1.0 -q audiotestsrc num-buffers=2584 samplesperbuffer=1024 freq=440 volume=0.5 ! \
  audio/x-raw,rate=44100,channels=2 ! audioconvert ! lamemp3enc bitrate=128 ! id3v2mux ! filesink location="$MP3"

# The recorder runs through all three runs, so each plays into the same server load.
parec --format=s16le --rate=44100 --channels=2 --raw --latency-msec=5 -d ksr_null.monitor >"$E2E_TMP/rec.raw" &
REC=$!; E2E_PIDS+=($REC)
sleep 0.5

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
measure() {  # pid -> seconds of CPU over PLAY_SECONDS, after 2 s of settling
  local pid=$1 c0 c1
  sleep 2
  c0=$(cpu_of "$pid")
  sleep "$PLAY_SECONDS"
  c1=$(cpu_of "$pid")
  awk -v d=$((c1 - c0)) -v hz="$HZ" 'BEGIN { printf "%.3f", d / hz }'
}

gst-play-1.0 --no-interactive -q "$MP3" </dev/null >/dev/null 2>&1 &
GP=$!; E2E_PIDS+=($GP)
T_PLAY=$(measure $GP); kill $GP 2>/dev/null
gst-launch-1.0 -q playbin uri="file://$MP3" >/dev/null 2>&1 &
GL=$!; E2E_PIDS+=($GL)
T_BARE=$(measure $GL); kill $GL 2>/dev/null

# The player: the file goes into the playlist through a playlist file, then a double-click plays it.
printf '%s\r\n' "$MP3" >"$E2E_TMP/one.pls"
ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { echo "player did not start"; exit 1; }
sleep 1
read -r X Y < <(window_pos "$WIN")
xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1   # "Загр"
sleep 0.5
xdotool key Down Down Return                                               # "Загрузить плейлист"
sleep 1
xdotool type --delay 5 "$E2E_TMP/one.pls"
xdotool key Return
sleep 1
t_rec=$(( $(stat -c %s "$E2E_TMP/rec.raw") ))
t0=$(date +%s%N)
xdotool mousemove $((X + 24 + 8 + 30)) $((Y + 169 + 8 + 6)) click --repeat 2 --delay 40 1 mousemove 0 0
T_KSR=$(measure $KSR_PID)
kill $REC 2>/dev/null
# First sample above a quarter of the tone's amplitude, counted from the bytes recorded at the click.
first=$(od -An -v -t d2 -w4 -j "$t_rec" "$E2E_TMP/rec.raw" | awk '{ if ($1 > 4000 || $1 < -4000) { print NR; exit } }')
echo "CPU over ${PLAY_SECONDS} s of a 60 s mp3:"
echo "  ksr:             ${T_KSR} s"
echo "  gst-play-1.0:    ${T_PLAY} s"
echo "  bare playbin:    ${T_BARE} s"
awk -v k="$T_KSR" -v p="$T_PLAY" -v b="$T_BARE" 'BEGIN {
  if (p > 0) printf "  ksr / gst-play-1.0 = %.2f\n", k / p;
  if (b > 0) printf "  ksr / bare playbin = %.2f\n", k / b }'
if [ -n "$first" ]; then
  echo "double-click to first sound: about $(( first * 1000 / 44100 )) ms (recorder latency included)"
else
  echo "double-click to first sound: no sound was recorded"
fi
