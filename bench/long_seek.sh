#!/usr/bin/env bash
# A 3-hour VBR mp3 without a length header (no Xing, VBRI or TOC): while it plays from its start,
# a seek to 30 s before its end, and the time until the new audio (the last minute's 880 Hz, the
# rest is 440 Hz) is heard on a private PulseAudio null sink. The player (MPRIS SetPosition)
# beside a bare playbin seeking flushing and accurate, as the player's engine does, and mpv (its
# IPC socket), alternating, medians. It prints; it never passes or fails.
# Usage: bench/long_seek.sh [path/to/ksr]   (ROUNDS, HOURS)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="$(realpath "${1:-$here/../build/ksr}")"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
ROUNDS="${ROUNDS:-5}"
HOURS="${HOURS:-3}"
T="$E2E_TMP"
( sleep "${BENCH_LIMIT:-900}" </dev/null >/dev/null 2>&1; echo "long_seek.sh: time limit reached" >&2; kill -TERM $$ ) &
E2E_PIDS+=($!)
e2e_sound_start || { echo "pulseaudio did not start"; exit 1; }

# --- the file: minutes of 440 Hz, the last one 880 Hz, each encoded VBR without a header -------
minute() {  # hz path
  gst-launch-1.0 -q audiotestsrc num-buffers=$((60 * 44100 / 1024)) samplesperbuffer=1024 freq="$1" volume=0.5 ! \
    audio/x-raw,format=S16LE,rate=44100,channels=2 ! wavenc ! filesink location="$2.wav" &&
  lame --quiet -V 4 -t "$2.wav" "$2" && rm -f "$2.wav"
}
minute 440 "$T/body.mp3" && minute 880 "$T/end.mp3" || { echo "could not make the minutes"; exit 1; }
MINUTES=$((HOURS * 60))
LONG="$T/long.mp3"
: >"$LONG"
for i in $(seq 2 "$MINUTES"); do cat "$T/body.mp3" >>"$LONG"; done
cat "$T/end.mp3" >>"$LONG"
TARGET=$((MINUTES * 60 - 30))  # seconds
echo "file: $(($(stat -c %s "$LONG") / 1048576)) MB, $MINUTES minutes; seek to ${TARGET} s"

# --- the bare playbin: plays the file, seeks when it reads a line -------------------------------
cat >"$T/seeker.c" <<'C'
#include <gst/gst.h>
#include <stdio.h>
#include <stdlib.h>
static gboolean on_line(GIOChannel* in, GIOCondition c, gpointer playbin) {
    gchar* line = NULL;
    if (g_io_channel_read_line(in, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) exit(0);
    gst_element_seek_simple(GST_ELEMENT(playbin), GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE,
                            g_ascii_strtoll(line, NULL, 10) * GST_SECOND);
    g_free(line);
    return TRUE;
}
int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    GstElement* playbin = gst_element_factory_make("playbin", NULL);
    gchar* uri = gst_filename_to_uri(argv[1], NULL);
    g_object_set(playbin, "uri", uri, NULL);
    g_io_add_watch(g_io_channel_unix_new(0), G_IO_IN | G_IO_HUP, on_line, playbin);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
C
gcc -O2 "$T/seeker.c" -o "$T/seeker" $(pkg-config --cflags --libs gstreamer-1.0) || { echo "could not build the seeker"; exit 1; }

# --- hearing ------------------------------------------------------------------------------------
REC="$T/rec.raw"; : >"$REC"
record_start "$REC" || { echo "no recording"; exit 1; }
rec_at() { stat -c %s "$REC"; }
# Milliseconds after byte $1 of the recording until 40 ms of the high tone (left channel's zero
# crossings in 10 ms windows: 440 Hz crosses ~9 times, 880 Hz ~18); "none" if never.
high_after_ms() {
  od -An -v -t d2 -w4 -j "$1" "$REC" | awk '
    { s = $1; n++; sq += s * s; if ((s >= 0) != (prev >= 0) && n > 1) z++; prev = s
      if (n == 441) { w++; if (sq / 441 > 250000 && z >= 14) { run++; if (run == 4) { printf "%.0f", (w - 4) * 10; found = 1; exit } } else run = 0
        n = 0; sq = 0; z = 0 } }
    END { if (!found) print "none" }'
}
# Waits until 440 Hz is heard after byte $1 (the player runs), at most 20 s.
low_heard() { od -An -v -t d2 -w4 -j "$1" "$REC" | awk '
    { s = $1; n++; sq += s * s; if ((s >= 0) != (prev >= 0) && n > 1) z++; prev = s
      if (n == 441) { if (sq / 441 > 250000 && z >= 6 && z <= 11) { run++; if (run == 10) { found = 1; exit } } else run = 0
        n = 0; sq = 0; z = 0 } }
    END { exit !found }'; }
median() { printf '%s\n' "$@" | grep -v none | sort -g | awk '{ a[NR] = $1 } END {
  if (NR == 0) print "none"; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
stop_pid() { kill "$1" 2>/dev/null; wait_exit "$1" 5 || kill -9 "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
settle_ms() { local at; at=$(rec_at); wait_until 20 low_heard "$at"; }

k=(); b=(); m=()
for r in $(seq 1 "$ROUNDS"); do
  # The player, seeking through MPRIS once its track plays.
  ksr_start --fresh "$LONG"
  if settle_ms; then
    track=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.ksr3_1 /org/mpris/MediaPlayer2 \
      org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:Metadata 2>/dev/null |
      grep -A1 'mpris:trackid' | sed -n 's/.*object path "\(.*\)".*/\1/p' | head -n 1)
    at=$(rec_at)
    dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.ksr3_1 /org/mpris/MediaPlayer2 \
      org.mpris.MediaPlayer2.Player.SetPosition objpath:"$track" int64:$((TARGET * 1000000))
    sleep 2.5; k+=("$(high_after_ms "$at")")
  else k+=(none); fi
  stop_pid "$KSR_PID"

  # The bare playbin.
  mkfifo "$T/seek.fifo"
  "$T/seeker" "$LONG" <"$T/seek.fifo" >/dev/null 2>&1 & SP=$!; E2E_PIDS+=($SP)
  exec 7>"$T/seek.fifo"
  if settle_ms; then at=$(rec_at); echo "$TARGET" >&7; sleep 2.5; b+=("$(high_after_ms "$at")"); else b+=(none); fi
  exec 7>&-; stop_pid $SP; rm -f "$T/seek.fifo"

  # mpv, through its IPC socket (connected before the clock starts).
  mpv --no-config --really-quiet --vo=null --ao=pulse --input-ipc-server="$T/mpv.sock" "$LONG" </dev/null >/dev/null 2>&1 &
  MP=$!; E2E_PIDS+=($MP)
  if settle_ms && wait_until 10 test -S "$T/mpv.sock"; then
    at=$(python3 - "$T/mpv.sock" "$REC" "$TARGET" <<'PY'
import os, socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])
at = os.stat(sys.argv[2]).st_size
s.sendall(('{"command": ["seek", %s, "absolute"]}\n' % sys.argv[3]).encode()); print(at)
PY
)
    sleep 2.5; m+=("$(high_after_ms "$at")")
  else m+=(none); fi
  stop_pid $MP; rm -f "$T/mpv.sock"
done
echo "seek to the end, new audio heard (ms): ksr ${k[*]} | bare playbin ${b[*]} | mpv ${m[*]}"
K=$(median "${k[@]}"); B=$(median "${b[@]}"); M=$(median "${m[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "none" || b == "none" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
printf '%-50s %10s %10s %8s\n' "figure" "ksr" "peer" "ratio"
printf '%-50s %10s %10s %8s\n' "${HOURS} h mp3, seek to the end -> heard (ms), vs playbin" "$K" "$B" "$(ratio "$K" "$B")"
printf '%-50s %10s %10s %8s\n' "  the same vs mpv" "$K" "$M" "$(ratio "$K" "$M")"
echo "(the recorder's latency is in every figure alike)"
