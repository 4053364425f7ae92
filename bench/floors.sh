#!/usr/bin/env bash
# The player beside what the platform itself costs, in one run, alternating, medians:
#   launch to the main window mapped        against a bare Qt window of the same size (built here)
#   CPU while playing mp3, wav and wma       against a bare gst-launch-1.0 playbin and gst-play-1.0
#   the sound server's CPU meanwhile         against the bare playbin's (the recorder rests meanwhile)
#   silence at an automatic track change     per format (wav, mp3, wma, flac, ogg, opus, m4a, aiff,
#                                            MIDI, big-endian wav, a mixed list), against gst-play-1.0 --gapless
#   double-click to the first sound          against gst-play-1.0 start to its first sound
#   launch with a file to the first sound    against mpv and gst-play-1.0 launched with the same file
#   Play on a loaded track to the first sound against mpv's and gst-play-1.0's resume from a pause
#   GUI thread blocked by a held step        640 x 480 wmv (bench_held_step, in the player itself)
#   resident memory while playing            mp3, wav, wma against playbin; 640 x 480 wmv, its picture
#                                            shown, against gst-play-1.0 showing it
#   idle CPU and memory, window open         against the bare Qt window
# Sound is heard on a private PulseAudio null sink, pictures on a private Xvfb. It prints; it never
# passes or fails. Usage: bench/floors.sh [path/to/ksr]   (ROUNDS, PLAY_SECONDS, IDLE_SECONDS;
# STARTUP_ONLY=1 stops after the launch and idle figures; WMV_ONLY=1 gives only the wmv's memory;
# FIRST_SOUND_ONLY=1 measures only the two first-sound figures beside mpv and gst-play-1.0; GAP_ONLY=1
# gives the track changes alone)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="$(realpath "${1:-$here/../build/ksr}")"
BUILD_DIR="$(dirname "$KSR_BIN")"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
ROUNDS="${ROUNDS:-5}"
PLAY_SECONDS="${PLAY_SECONDS:-15}"
IDLE_SECONDS="${IDLE_SECONDS:-30}"
HZ=$(getconf CLK_TCK)
T="$E2E_TMP"
# Every wait below is bounded; the whole run stops after this many seconds whatever happens.
# Its sleep holds none of the script's output, so a pipe from the script ends when the script does.
( sleep "${BENCH_LIMIT:-900}" </dev/null >/dev/null 2>&1; echo "floors.sh: time limit reached" >&2; kill -TERM $$ ) &
E2E_PIDS+=($!)

# --- the private sound server and its recorder --------------------------------------------------
P="$T/pulse"; mkdir -p "$P/config"
cat >"$P/private.pa" <<PA
load-module module-null-sink sink_name=ksr_null rate=44100 channels=2
load-module module-native-protocol-unix socket=$P/native auth-anonymous=1
set-default-sink ksr_null
PA
# No shared memory: the daemon's memfd path aborts when a recorder listens to the monitor.
HOME="$P" XDG_RUNTIME_DIR="$P" XDG_CONFIG_HOME="$P/config" DBUS_SESSION_BUS_ADDRESS=disabled: PULSE_SERVER= \
  pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --use-pid-file=no --realtime=no \
  --high-priority=no --disable-shm=yes --log-target=stderr -F "$P/private.pa" >"$P/log" 2>&1 &
PULSE_PID=$!; E2E_PIDS+=($!)
export PULSE_SERVER="unix:$P/native"
for i in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start"; cat "$P/log"; exit 1; }
REC="$T/rec.raw"
record() { parec --format=s16le --rate=44100 --channels=2 --raw --latency-msec=5 -d ksr_null.monitor >>"$REC" &
  REC_PID=$!; E2E_PIDS+=($!); }
: >"$REC"; record
sleep 0.5
rec_at() { stat -c %s "$REC"; }  # bytes recorded so far: 4 per sample frame

# First frame louder than a quarter of the tones' amplitude at or after byte $1; prints ms after it.
first_sound_ms() {
  od -An -v -t d2 -w4 -j "$1" "$REC" |
    awk '{ if ($1 > 4000 || $1 < -4000) { printf "%.0f", (NR - 1) * 1000 / 44100; found = 1; exit } }
         END { if (!found) print "none" }'
}
# Longest run of silent frames (ms) between the first and the last sound in bytes [$1, $2).
longest_gap_ms() {
  od -An -v -t d2 -w4 -j "$1" -N $(($2 - $1)) "$REC" |
    awk 'function end_run() { if (started && run > best) best = run; run = 0 }
         { loud = ($1 > 300 || $1 < -300 || $2 > 300 || $2 < -300)
           if (loud) { end_run(); started = 1 } else if (started) run++ }
         END { printf "%.1f", best * 1000 / 44100 }'
}

# --- media, made here with known content --------------------------------------------------------
tone_wav() {  # path hz seconds
  gst-launch-1.0 -q audiotestsrc num-buffers=$(( ($3 * 44100 + 1023) / 1024 )) samplesperbuffer=1024 \
    freq="$2" volume=0.5 ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! wavenc ! filesink location="$1"
}
tone_wav "$T/a.wav" 440 2; tone_wav "$T/b.wav" 660 2; tone_wav "$T/short.wav" 440 1
tone_wav "$T/long.wav" 440 $((PLAY_SECONDS + 10))
lame --quiet -b 192 "$T/a.wav" "$T/a.mp3"; lame --quiet -b 192 "$T/b.wav" "$T/b.mp3"
lame --quiet -b 192 "$T/short.wav" "$T/short.mp3"; lame --quiet -b 192 "$T/long.wav" "$T/long.mp3"
# The video: identity keeps the encoder's shifted stamps from putting every frame after the sound.
gst-launch-1.0 -q asfmux name=m ! filesink location="$T/video.wmv" \
  videotestsrc num-buffers=$((25 * 20)) pattern=ball ! video/x-raw,width=640,height=480,framerate=25/1 ! \
  videoconvert ! avenc_wmv2 bitrate=1000000 ! identity single-segment=true ! queue ! m. \
  audiotestsrc num-buffers=$((20 * 100)) samplesperbuffer=441 freq=440 volume=0.5 ! \
  audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_wmav2 ! queue ! m.
gst-launch-1.0 -q audiotestsrc num-buffers=$(( (PLAY_SECONDS + 10) * 44100 / 1024 )) samplesperbuffer=1024 freq=440 \
  volume=0.5 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_wmav2 ! asfmux ! filesink location="$T/long.wma"
# A pair of 2 s tones per format for the track changes, and a list that changes rate and channels.
encode() { gst-launch-1.0 -q filesrc location="$1" ! wavparse ! audioconvert ! $3 ! filesink location="$2"; }
midi_note() {  # path key: a square lead holding the key for 2 s at 120 beats a minute
  local k; k=$(printf '\\%o' "$2")
  printf "MThd\\0\\0\\0\\6\\0\\0\\0\\1\\1\\340MTrk\\0\\0\\0\\27\\0\\377\\121\\3\\7\\241\\40\\0\\300\\120\\0\\220$k\\144\\217\\0\\200$k\\0\\0\\377\\57\\0" >"$1"
}
for x in a b; do
  encode "$T/$x.wav" "$T/$x.wma" "avenc_wmav2 ! asfmux"
  encode "$T/$x.wav" "$T/$x.flac" "flacenc"
  encode "$T/$x.wav" "$T/$x.ogg" "vorbisenc ! oggmux"
  encode "$T/$x.wav" "$T/$x.opus" "audioresample ! opusenc ! oggmux"
  encode "$T/$x.wav" "$T/$x.m4a" "avenc_aac ! mp4mux"
  encode "$T/$x.wav" "$T/$x.aiff" "aiffmux"
done
midi_note "$T/a.mid" 69; midi_note "$T/b.mid" 76
sox -D -n -r 44100 -c 2 -b 16 -B -t wav "$T/a.rifx" synth 2 sine 440 vol 0.5
sox -D -n -r 44100 -c 2 -b 16 -B -t wav "$T/b.rifx" synth 2 sine 660 vol 0.5
sox -D -n -r 48000 -c 1 -b 16 "$T/mixed48.wav" synth 2 sine 660 vol 0.5 && encode "$T/mixed48.wav" "$T/mixed.flac" "flacenc"
sox -D -n -r 32000 -c 2 -b 16 "$T/mixed32.wav" synth 2 sine 880 vol 0.5 && encode "$T/mixed32.wav" "$T/mixed.wma" "avenc_wmav2 ! asfmux"
GAP_KINDS="wav mp3 wma flac ogg opus m4a aiff mid rifx"
for f in a.wav b.wav short.mp3 long.mp3 long.wma a.mp3 b.mp3 video.wmv mixed.flac mixed.wma; do
  [ -s "$T/$f" ] || { echo "could not make $f"; exit 1; }
done

# --- the bare Qt window: one frameless 663 x 699 window, nothing else ---------------------------
cat >"$T/bare.cpp" <<'CPP'
#include <QApplication>
#include <QWidget>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowFlags(Qt::FramelessWindowHint);
    w.setWindowTitle(QStringLiteral("bare663"));
    w.resize(663, 699);
    w.show();
    return app.exec();
}
CPP
g++ -O2 -fPIC -std=c++17 "$T/bare.cpp" -o "$T/bare" $(pkg-config --cflags --libs Qt6Widgets) ||
  { echo "could not build the bare window"; exit 1; }

# --- the X server's own word on when a window was mapped: its MapNotify, timed as it arrives ----
cat >"$T/mapwatch.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>
int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, s->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    xcb_generic_event_t* e;
    while ((e = xcb_wait_for_event(c))) {
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            struct timespec t;
            clock_gettime(CLOCK_REALTIME, &t);
            printf("map %lld %u\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec,
                   ((xcb_map_notify_event_t*)e)->window);
            fflush(stdout);
        }
        free(e);
    }
    return 0;
}
C
gcc -O2 "$T/mapwatch.c" -o "$T/mapwatch" $(pkg-config --cflags --libs xcb) || { echo "could not build the map watcher"; exit 1; }
"$T/mapwatch" >"$T/maps" & E2E_PIDS+=($!)
sleep 0.2

# --- helpers ------------------------------------------------------------------------------------
now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | grep -v none | sort -g | awk '{ a[NR] = $1 } END {
  if (NR == 0) print "none"; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "none" || b == "none" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo none; }
stop_pid() { kill "$1" 2>/dev/null; wait_exit "$1" 5 || kill -9 "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# Milliseconds from launch until a window of one of those names (an extended pattern: the player's
# title changes at its first tick) is seen mapped by asking the server every 2 ms, into LAUNCH_MS,
# and until the server mapped it, by its MapNotify as the watcher above heard it, into MAP_MS; sets
# LAUNCHED_PID. The first is how the figure was always taken (each ask costs a few milliseconds
# of latency, the same for both programs); the second is exact. The player's own start-up
# milestones (KSR_STARTUP_TRACE) are appended to $T/trace.
launch_ms() {  # names command...
  local name="$1" t0 id i; shift
  t0=$(now_ns)
  KSR_STARTUP_TRACE="$t0" "$@" >/dev/null 2>>"$T/trace" &
  LAUNCHED_PID=$!; E2E_PIDS+=($LAUNCHED_PID)
  LAUNCH_MS=none; MAP_MS=none
  for i in $(seq 1 2000); do
    id=$(xwininfo -root -children 2>/dev/null | grep -E "\"($name)\"" | awk '{ print $1 }' | head -n 1)
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      LAUNCH_MS=$(( ($(now_ns) - t0) / 1000000 ))
      MAP_MS=$(awk -v t0="$t0" -v id="$(printf '%d' "$id")" '$1 == "map" && $2 >= t0 && $3 == id { printf "%.1f", ($2 - t0) / 1e6; exit }' "$T/maps")
      [ -n "$MAP_MS" ] || MAP_MS=none
      return 0
    fi
    sleep 0.002
  done
}

# Each start-up milestone of a trace file, its median time after the launch, in order.
milestones() {  # file
  awk '$1 == "ksr-startup" { name = $3; for (i = 4; i <= NF; i++) name = name " " $i
       if (!(name in n)) order[++count] = name; v[name, ++n[name]] = $2 }
     END { for (j = 1; j <= count; j++) { m = order[j]; c = n[m]
             for (a = 1; a <= c; a++) s[a] = v[m, a]
             for (a = 1; a <= c; a++) for (b = a + 1; b <= c; b++) if (s[b] < s[a]) { t = s[a]; s[a] = s[b]; s[b] = t }
             printf "  %8.1f  %s\n", (c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2), m } }' "$1" 2>/dev/null
}

# The player with a playlist loaded through "Загр" and the load menu; sets KSR_PID, X, Y.
ksr_with_playlist() {  # paths...
  : >"$T/list.pls"
  local f; for f in "$@"; do printf '%s\r\n' "$f" >>"$T/list.pls"; done
  # --fresh: what an earlier player kept (its list, its track's name in the title) stays out.
  ksr_start --fresh
  local win; win=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) ||
    { echo "player did not start: $(xwininfo -root -children | grep -o "\"[^\"]*KSR3.1\"" | tr "\n" " ")"; return 1; }
  sleep 0.5
  read -r X Y < <(window_pos "$win")
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1
  sleep 0.4
  xdotool key Down Down Return
  { wait_window "Открыть" 10 || wait_window "Open" 1; } >/dev/null || { echo "no load dialog"; return 1; }
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 200))
  xdotool type --delay 5 "$T/list.pls"; xdotool key Return
  sleep 1
}
double_click_row() { xdotool mousemove $((X + 24 + 8 + 30)) $((Y + 169 + 8 + 13 * $1 + 6)) click --repeat 2 --delay 40 1 mousemove 0 0; }

declare -A FIG FLOOR GPLAY
row() { printf '%-50s %12s %12s %8s\n' "$1" "$2" "$3" "$4"; }

# --- silence at an automatic track change -------------------------------------------------------
gap_of() {  # files...: the longest silence in the player (KSR_GAP) and in gst-play-1.0 (GP_GAP)
  local at end wait
  wait=$(awk -v n=$# 'BEGIN { print 2 * (n - 1) + 1.2 }')
  ksr_with_playlist "$@" || return 1
  at=$(rec_at); double_click_row 0; sleep "$wait"; end=$(rec_at); stop_pid "$KSR_PID"
  KSR_GAP=$(longest_gap_ms "$at" "$end")
  at=$(rec_at)
  timeout 15 gst-play-1.0 --no-interactive -q --gapless "$@" </dev/null >/dev/null 2>&1 &
  GP=$!; E2E_PIDS+=($GP); sleep "$wait"; end=$(rec_at); stop_pid $GP
  GP_GAP=$(longest_gap_ms "$at" "$end")
}
gap_figures() {
  local kind
  for kind in $GAP_KINDS; do gap_of "$T/a.$kind" "$T/b.$kind"; FIG[gap_$kind]=$KSR_GAP; FLOOR[gap_$kind]=$GP_GAP; done
  gap_of "$T/a.mp3" "$T/mixed.flac" "$T/mixed.wma"; FIG[gap_mixed]=$KSR_GAP; FLOOR[gap_mixed]=$GP_GAP
}
gap_rows() {
  local kind
  for kind in $GAP_KINDS; do
    row "silence at a track change, $kind (ms)" "${FIG[gap_$kind]}" "${FLOOR[gap_$kind]}" "-"
  done
  row "  the same, mp3 -> flac 48k mono -> wma 32k (ms)" "${FIG[gap_mixed]}" "${FLOOR[gap_mixed]}" "-"
}
if [ -n "${GAP_ONLY:-}" ]; then
  gap_figures
  echo; row "figure" "ksr" "gst-play-1.0 --gapless" ""; gap_rows
  exit 0
fi

# Resident and anonymous memory (MB) by the kernel's rollup of the process's mappings.
rollup_mb() { awk '/^Rss:/ { r = $2 } /^Anonymous:/ { a = $2 } END { if (r == "") print "none none"; else printf "%.1f %.1f\n", r / 1024, a / 1024 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo "none none"; }
# The wmv playing with its picture shown, alternating with gst-play-1.0 showing it in a window of
# its own: the player is given the file as a file manager gives it, so the video panel shows it.
wmv_memory() {
  local r k=() g=() ka=() ga=() rss anon
  for r in 1 2 3; do
    gst-play-1.0 --no-interactive -q --videosink=ximagesink "$T/video.wmv" </dev/null >/dev/null 2>&1 & GP=$!; E2E_PIDS+=($GP)
    sleep 4; read -r rss anon < <(rollup_mb $GP); g+=("$rss"); ga+=("$anon"); stop_pid $GP
    ksr_start "$T/video.wmv"; wait_window "video.wmv - KSR3.1" 15 >/dev/null
    sleep 4; read -r rss anon < <(rollup_mb "$KSR_PID"); k+=("$rss"); ka+=("$anon"); stop_pid "$KSR_PID"
  done
  echo "memory runs, wmv (MB, resident/anonymous): ksr ${k[*]} / ${ka[*]} | gst-play-1.0 ${g[*]} / ${ga[*]}"
  FIG[rss_wmv]=$(median "${k[@]}"); FLOOR[rss_wmv]=$(median "${g[@]}")
  FIG[anon_wmv]=$(median "${ka[@]}"); FLOOR[anon_wmv]=$(median "${ga[@]}")
}
wmv_rows() {
  row "resident memory playing the wmv, shown (MB)" "${FIG[rss_wmv]}" "${FLOOR[rss_wmv]}" "$(ratio "${FIG[rss_wmv]}" "${FLOOR[rss_wmv]}")"
  row "  of it anonymous (MB)" "${FIG[anon_wmv]}" "${FLOOR[anon_wmv]}" "$(ratio "${FIG[anon_wmv]}" "${FLOOR[anon_wmv]}")"
}
if [ -n "${WMV_ONLY:-}" ]; then
  wmv_memory
  echo
  row() { printf '%-50s %12s %12s %8s\n' "$1" "$2" "$3" "$4"; }
  row "figure" "ksr" "gst-play-1.0" "ratio"
  wmv_rows
  exit 0
fi
# --- launch with a file, and Play on a loaded track, to the first sound --------------------------
sound_after() { [ "$(first_sound_ms "$1")" != none ]; }
# Starts a command, waits (bounded) for its sound; FIRST_MS is the ms from the launch to it.
launch_to_sound() {  # command...
  local at t0
  at=$(rec_at); t0=$(now_ns)
  KSR_STARTUP_TRACE="$t0" "$@" <"${LAUNCH_STDIN:-/dev/null}" >/dev/null 2>>"$T/sound_trace" &
  LAUNCHED_PID=$!; E2E_PIDS+=($LAUNCHED_PID)
  wait_until 10 sound_after "$at"
  FIRST_MS=$(first_sound_ms "$at")
}
# Waits (bounded) for the silence after a pause, then does the resume and times its sound.
resume_to_sound() {  # command that resumes...
  local at
  sleep 0.3
  wait_until 5 silent_now
  at=$(rec_at); "$@"
  wait_until 5 sound_after "$at"
  FIRST_MS=$(first_sound_ms "$at")
}
# The last 50 ms recorded hold no sound.
silent_now() { [ "$(first_sound_ms $(( $(rec_at) - 8820 )))" = none ]; }
# A forwarder from fd 8 to the running mpv's socket: a command then costs no program start.
mpv_link() {
  rm -f "$T/mpvin"; mkfifo "$T/mpvin"; exec 8<>"$T/mpvin"
  /usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
for i in range(100):
    try: s.connect(sys.argv[1]); break
    except OSError: time.sleep(0.05)
for line in iter(sys.stdin.readline, ""): s.sendall(line.encode())' "$T/mpv.sock" <"$T/mpvin" &
  MPV_LINK=$!; E2E_PIDS+=($MPV_LINK)
}
mpv_ask() { printf '%s\n' "$1" >&8; }
first_sound_figures() {
  local r lk=() lm=() lg=() pk=() pm=() pg=() win
  : >"$T/sound_trace"
  for r in $(seq 1 "$ROUNDS"); do
    # --fresh: the later rounds and figures start from no kept playlist, as before.
    launch_to_sound "$KSR_BIN" --fresh "$T/long.mp3"; lk+=("$FIRST_MS"); KSR_PID=$LAUNCHED_PID
    # The same player goes on: Stop, then Play, by their buttons.
    win=$(wait_window "long.mp3 - KSR3.1" 15) || { echo "no player window"; return 1; }
    read -r X Y < <(window_pos "$win")
    xdotool mousemove $((X + 64 + 23)) $((Y + 45 + 23)) click 1
    resume_to_sound xdotool mousemove $((X + 26 + 23)) $((Y + 45 + 23)) click 1; pk+=("$FIRST_MS")
    stop_pid "$KSR_PID"
    launch_to_sound mpv --no-config --no-video --really-quiet --input-ipc-server="$T/mpv.sock" "$T/long.mp3"
    lm+=("$FIRST_MS"); MPV=$LAUNCHED_PID; mpv_link
    mpv_ask '{"command":["set_property","pause",true]}'
    resume_to_sound mpv_ask '{"command":["set_property","pause",false]}'; pm+=("$FIRST_MS")
    stop_pid "$MPV"; stop_pid "$MPV_LINK"; exec 8>&-; rm -f "$T/mpv.sock"
    # gst-play-1.0 takes its keys from a terminal: a space pauses it and resumes it.
    rm -f "$T/keys"; mkfifo "$T/keys"; exec 7<>"$T/keys"
    LAUNCH_STDIN="$T/keys" launch_to_sound script -qfc "gst-play-1.0 -q '$T/long.mp3'" /dev/null
    lg+=("$FIRST_MS"); GP=$LAUNCHED_PID
    printf ' ' >&7
    resume_to_sound eval "printf ' ' >&7"; pg+=("$FIRST_MS")
    for c in $(pgrep -P "$GP"); do stop_pid "$c"; done
    stop_pid "$GP"; exec 7>&-
  done
  FIG[launch_sound]=$(median "${lk[@]}"); FLOOR[launch_sound]=$(median "${lm[@]}"); GPLAY[launch_sound]=$(median "${lg[@]}")
  FIG[play_sound]=$(median "${pk[@]}"); FLOOR[play_sound]=$(median "${pm[@]}"); GPLAY[play_sound]=$(median "${pg[@]}")
  echo "launch with a file to first sound (ms): ksr ${lk[*]} | mpv ${lm[*]} | gst-play-1.0 ${lg[*]}"
  echo "Play on a loaded track to first sound (ms): ksr ${pk[*]} | mpv ${pm[*]} | gst-play-1.0 ${pg[*]}"
  echo "the player's road to its first sound, median ms after launch (first sound at ${FIG[launch_sound]}):"
  milestones "$T/sound_trace"
}
first_sound_rows() {
  row "launch with a file to first sound (ms), vs mpv" "${FIG[launch_sound]}" "${FLOOR[launch_sound]}" "$(ratio "${FIG[launch_sound]}" "${FLOOR[launch_sound]}")"
  row "  the same vs gst-play-1.0" "${FIG[launch_sound]}" "${GPLAY[launch_sound]}" "$(ratio "${FIG[launch_sound]}" "${GPLAY[launch_sound]}")"
  row "Play on a loaded track to first sound (ms), vs mpv" "${FIG[play_sound]}" "${FLOOR[play_sound]}" "$(ratio "${FIG[play_sound]}" "${FLOOR[play_sound]}")"
  row "  the same vs gst-play-1.0's resume" "${FIG[play_sound]}" "${GPLAY[play_sound]}" "$(ratio "${FIG[play_sound]}" "${GPLAY[play_sound]}")"
}
row() { printf '%-50s %12s %12s %8s\n' "$1" "$2" "$3" "$4"; }
if [ -n "${FIRST_SOUND_ONLY:-}" ]; then
  first_sound_figures
  echo; row "figure" "ksr" "floor" "ratio"; first_sound_rows
  echo "(floors: mpv; gst-play-1.0; Play is a click on the button, mpv's resume a command on its socket, gst-play-1.0's a key)"
  exit 0
fi

# --- launch -------------------------------------------------------------------------------------
k=(); b=(); km=(); bm=()
for r in $(seq 1 "$ROUNDS"); do
  launch_ms 'ksr3\.1|ZLT KSR 3\.1 - KSR3\.1' "$KSR_BIN"; k+=("$LAUNCH_MS"); km+=("$MAP_MS"); stop_pid "$LAUNCHED_PID"
  sleep 0.3  # the X server lets the last client go before the next one connects
  launch_ms bare663 "$T/bare"; b+=("$LAUNCH_MS"); bm+=("$MAP_MS"); stop_pid "$LAUNCHED_PID"
  sleep 0.3
done
FIG[launch]=$(median "${k[@]}"); FLOOR[launch]=$(median "${b[@]}")
FIG[map]=$(median "${km[@]}"); FLOOR[map]=$(median "${bm[@]}")
echo "launch runs (ms): ksr ${k[*]} | bare Qt window ${b[*]}"
echo "the same runs by the server's MapNotify (ms): ksr ${km[*]} | bare Qt window ${bm[*]}"
# Where the player's launch went: each milestone's median time after the launch, in order.
echo "player start-up, median ms after launch:"
milestones "$T/trace"

# --- idle CPU: both windows open side by side ---------------------------------------------------
ksr_start; wait_window "ZLT KSR 3.1 - KSR3.1" 15 >/dev/null
"$T/bare" >/dev/null 2>&1 & BARE=$!; E2E_PIDS+=($BARE)
sleep 3
k0=$(cpu_ticks "$KSR_PID"); b0=$(cpu_ticks $BARE)
FIG[idle_rss]=$(rss_mb "$KSR_PID"); FLOOR[idle_rss]=$(rss_mb $BARE)
sleep "$IDLE_SECONDS"
FIG[idle]=$(awk -v d=$(( $(cpu_ticks "$KSR_PID") - k0 )) -v hz="$HZ" 'BEGIN { printf "%.2f", d / hz }')
FLOOR[idle]=$(awk -v d=$(( $(cpu_ticks $BARE) - b0 )) -v hz="$HZ" 'BEGIN { printf "%.2f", d / hz }')
stop_pid "$KSR_PID"; stop_pid $BARE
if [ -n "${STARTUP_ONLY:-}" ]; then
  echo
  row "figure" "ksr" "floor" "ratio"
  row "launch to main window mapped (ms)" "${FIG[launch]}" "${FLOOR[launch]}" "$(ratio "${FIG[launch]}" "${FLOOR[launch]}")"
  row "  the same, by the server's MapNotify (ms)" "${FIG[map]}" "${FLOOR[map]}" "$(ratio "${FIG[map]}" "${FLOOR[map]}")"
  row "idle CPU over ${IDLE_SECONDS} s, window open (s)" "${FIG[idle]}" "${FLOOR[idle]}" "-"
  exit 0
fi

# --- first sound --------------------------------------------------------------------------------
k=(); g=()
ksr_with_playlist "$T/short.mp3" || exit 1
for r in $(seq 1 "$ROUNDS"); do
  at=$(rec_at); double_click_row 0; sleep 2.2
  k+=("$(first_sound_ms "$at")")
  at=$(rec_at); gst-play-1.0 --no-interactive -q "$T/short.mp3" </dev/null >/dev/null 2>&1; sleep 0.3
  g+=("$(first_sound_ms "$at")")
done
stop_pid "$KSR_PID"
FIG[first]=$(median "${k[@]}"); FLOOR[first]=$(median "${g[@]}")
echo "first sound runs (ms): ksr ${k[*]} | gst-play-1.0 ${g[*]}"
first_sound_figures

# --- CPU and memory while playing the mp3 -------------------------------------------------------
play_cpu() {  # pid: CPU seconds over PLAY_SECONDS after 2 s of settling into PLAY_CPU, PLAY_RSS
  sleep 2
  local c0; c0=$(cpu_ticks "$1")
  sleep "$PLAY_SECONDS"
  PLAY_RSS=$(rss_mb "$1")
  PLAY_CPU=$(awk -v d=$(( $(cpu_ticks "$1") - c0 )) -v hz="$HZ" 'BEGIN { printf "%.2f", d / hz }')
}
# Each kind beside a bare playbin (gst-launch-1.0) and gst-play-1.0 on the same file, alternating;
# the sound server's CPU over the same window beside the playbin's.
play_cpu_server() {  # pid: PLAY_CPU, PLAY_RSS and SERVER_CPU over the same window
  local s0; sleep 2; s0=$(cpu_ticks "$PULSE_PID")
  local c0; c0=$(cpu_ticks "$1")
  sleep "$PLAY_SECONDS"
  PLAY_RSS=$(rss_mb "$1")
  PLAY_CPU=$(awk -v d=$(( $(cpu_ticks "$1") - c0 )) -v hz="$HZ" 'BEGIN { printf "%.2f", d / hz }')
  SERVER_CPU=$(awk -v d=$(( $(cpu_ticks "$PULSE_PID") - s0 )) -v hz="$HZ" 'BEGIN { printf "%.2f", d / hz }')
}
# The recorder's own wake-ups would be most of the server's CPU: it rests meanwhile.
stop_pid "$REC_PID"
for kind in mp3 wav wma; do
  ck=(); cp=(); cg=(); sk=(); sp=(); rk=(); rp=()
  for r in 1 2 3; do
    gst-launch-1.0 -q playbin uri="file://$T/long.$kind" video-sink=fakesink </dev/null >/dev/null 2>&1 & GP=$!
    E2E_PIDS+=($GP); play_cpu_server $GP; cp+=("$PLAY_CPU"); sp+=("$SERVER_CPU"); rp+=("$PLAY_RSS"); stop_pid $GP
    gst-play-1.0 --no-interactive -q "$T/long.$kind" </dev/null >/dev/null 2>&1 & GP=$!; E2E_PIDS+=($GP)
    play_cpu_server $GP; cg+=("$PLAY_CPU"); stop_pid $GP
    ksr_with_playlist "$T/long.$kind" || exit 1
    double_click_row 0
    play_cpu_server "$KSR_PID"; ck+=("$PLAY_CPU"); sk+=("$SERVER_CPU"); rk+=("$PLAY_RSS"); stop_pid "$KSR_PID"
  done
  echo "CPU runs, $kind (s): ksr ${ck[*]} | playbin ${cp[*]} | gst-play-1.0 ${cg[*]}; server ksr ${sk[*]} | playbin ${sp[*]}"
  FIG[cpu_$kind]=$(median "${ck[@]}"); FLOOR[cpu_$kind]=$(median "${cp[@]}"); GPLAY[cpu_$kind]=$(median "${cg[@]}")
  FIG[srv_$kind]=$(median "${sk[@]}"); FLOOR[srv_$kind]=$(median "${sp[@]}")
  FIG[rss_$kind]=$(median "${rk[@]}"); FLOOR[rss_$kind]=$(median "${rp[@]}")
done

record; sleep 0.5

# --- memory while playing the wmv ---------------------------------------------------------------
wmv_memory

# --- silence at an automatic track change -------------------------------------------------------
gap_figures

# --- GUI thread blocked by a held rewind or forward step ---------------------------------------
HELD=$(QT_QPA_PLATFORM=offscreen KSR_HELD_MEDIA="$T/video.wmv" timeout 120 "$BUILD_DIR/bench_held_step" \
  --benchmark_format=console 2>/dev/null | awk '/^BM_HeldStep/ {
    for (i = 1; i <= NF; i++) { if ($i ~ /^mean_ms=/) m = substr($i, 9); if ($i ~ /^worst_ms=/) w = substr($i, 10) }
  } END { if (m == "") print "none none"; else print m, w }')
read -r FIG[held_mean] FIG[held_worst] <<<"$HELD"

# --- the table ----------------------------------------------------------------------------------
echo
row "figure" "ksr" "floor" "ratio"
row "launch to main window mapped (ms)" "${FIG[launch]}" "${FLOOR[launch]}" "$(ratio "${FIG[launch]}" "${FLOOR[launch]}")"
row "  the same, by the server's MapNotify (ms)" "${FIG[map]}" "${FLOOR[map]}" "$(ratio "${FIG[map]}" "${FLOOR[map]}")"
for kind in mp3 wav wma; do
  row "CPU over ${PLAY_SECONDS} s of $kind (s), vs playbin" "${FIG[cpu_$kind]}" "${FLOOR[cpu_$kind]}" "$(ratio "${FIG[cpu_$kind]}" "${FLOOR[cpu_$kind]}")"
  row "  the same vs gst-play-1.0" "${FIG[cpu_$kind]}" "${GPLAY[cpu_$kind]}" "$(ratio "${FIG[cpu_$kind]}" "${GPLAY[cpu_$kind]}")"
  row "  the sound server's CPU, vs playbin's (s)" "${FIG[srv_$kind]}" "${FLOOR[srv_$kind]}" "$(ratio "${FIG[srv_$kind]}" "${FLOOR[srv_$kind]}")"
  row "  resident memory, vs playbin (MB)" "${FIG[rss_$kind]}" "${FLOOR[rss_$kind]}" "$(ratio "${FIG[rss_$kind]}" "${FLOOR[rss_$kind]}")"
done
gap_rows
row "double-click to first sound (ms)" "${FIG[first]}" "${FLOOR[first]}" "$(ratio "${FIG[first]}" "${FLOOR[first]}")"
first_sound_rows
row "held step, wmv: GUI blocked mean (ms)" "${FIG[held_mean]}" "-" "-"
row "held step, wmv: GUI blocked worst (ms)" "${FIG[held_worst]}" "-" "-"
row "resident memory idle (MB), vs bare Qt window" "${FIG[idle_rss]}" "${FLOOR[idle_rss]:--}" "$(ratio "${FIG[idle_rss]}" "${FLOOR[idle_rss]:-none}")"
wmv_rows
row "idle CPU over ${IDLE_SECONDS} s, window open (s)" "${FIG[idle]}" "${FLOOR[idle]}" "-"
echo "(floors: bare Qt window; gst-launch-1.0 playbin; gst-play-1.0; gst-play-1.0 --gapless; mpv; recorder latency is in both sides)"
