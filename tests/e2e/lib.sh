# Shared helpers of the end-to-end tests: a private X server and session bus, the real program, waiting with limits.
# Source it; call ksr_e2e_init first. Every helper gives up after a timeout rather than hang.

ksr_e2e_init() {
  KSR_BIN="${KSR_BIN:?set KSR_BIN to the built ksr}"
  E2E_TMP="$(mktemp -d)"
  E2E_PIDS=()
  trap ksr_e2e_cleanup EXIT
  export XDG_CONFIG_HOME="$E2E_TMP/config"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  # The server picks a free display itself, so parallel tests never collide.
  Xvfb -displayfd 1 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  local i n=""
  for i in $(seq 1 100); do
    n=$(head -n 1 "$E2E_TMP/display" 2>/dev/null)
    if [ -n "$n" ]; then
      export DISPLAY=":$n"
      # A session bus of its own, so the player never meets one of the user's or another test's.
      xdpyinfo >/dev/null 2>&1 && { ksr_e2e_bus; return; }
    fi
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

ksr_e2e_cleanup() {
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  sleep 0.2
  for p in "${E2E_PIDS[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$E2E_TMP"
}

# Starts the player with the given arguments; its standard error goes to $E2E_TMP/ksr.err. Sets KSR_PID.
ksr_start() {
  "$KSR_BIN" "$@" >"$E2E_TMP/ksr.out" 2>"$E2E_TMP/ksr.err" &
  KSR_PID=$!
  E2E_PIDS+=("$KSR_PID")
}

# Prints the id of the top-level window whose name matches, waiting up to $2 seconds.
wait_window() {
  local name="$1" limit="${2:-10}" id i
  for i in $(seq 1 $((limit * 10))); do
    id=$(xwininfo -root -children 2>/dev/null | grep -F "\"$name\"" | awk '{print $1}' | head -n 1)
    if [ -n "$id" ]; then
      # mapped?
      if xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then echo "$id"; return 0; fi
    fi
    sleep 0.1
  done
  return 1
}

# "x y" of a window's top-left corner on the screen.
window_pos() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# Waits for the player's main window; sets WIN, its place X Y, and LX LY, a point in the playlist's
# first row (the playlist panel sits at (24, 169) in the window, the list at (8, 8) in it, 13-pixel rows).
ksr_main_window() {
  WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || return 1
  sleep 1
  read -r X Y < <(window_pos "$WIN")
  LX=$((X + 24 + 8 + 60)); LY=$((Y + 169 + 8))
}

# "Загр" (Label13 at (171, 293) in the panel), "Загрузить плейлист" by keyboard, the list's path typed
# into the dialog. Prints the dialog's id; fails when no dialog shows.
ksr_load_list() {
  local dialog
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1
  sleep 0.5
  xdotool key Down Down Return
  dialog=$(wait_window "Открыть" 10) || return 1
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 200))  # off the dialog's completer
  xdotool type --delay 20 -- "$1"
  sleep 0.3
  xdotool key Return
  echo "$dialog"
}

wait_exit() {
  local pid="$1" limit="${2:-10}" i
  for i in $(seq 1 $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

fail() { echo "FAIL: $*" >&2; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; PASSED=$((PASSED + 1)); }
check_eq() { if [ "$1" = "$2" ]; then pass "$3"; else fail "$3: got '$1', expected '$2'"; fi; }
PASSED=0
FAILED=0
finish() {
  echo "$PASSED passed, $FAILED failed"
  # A failure may be the sound server's own: its errors say so.
  [ "$FAILED" -eq 0 ] || [ -z "${PA_DIR:-}" ] || grep '^E:' "$PA_DIR/log" >&2 2>/dev/null
  [ "$FAILED" -eq 0 ]
}

# A private session bus of the test's own (ksr_e2e_init starts one); exports DBUS_SESSION_BUS_ADDRESS.
ksr_e2e_bus() {
  local i
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.log" &
  E2E_PIDS+=($!)
  for i in $(seq 1 50); do
    if [ -s "$E2E_TMP/bus" ]; then
      DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$E2E_TMP/bus")"
      export DBUS_SESSION_BUS_ADDRESS
      return 0
    fi
    sleep 0.1
  done
  echo "dbus-daemon did not start" >&2
  return 1
}

# Records the null sink into $1 in the background; sets REC_PID.
record_start() {
  parec --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 -d ksr_null.monitor >"$1" &
  REC_PID=$!
  E2E_PIDS+=("$REC_PID")
  sleep 0.3
}

# The tones heard in a recording (raw stereo S16LE at 44100), in order: the pitch of every 0.1 s
# of sound from the left channel's zero crossings, runs of at least 0.3 s of one pitch, printed
# as "hz@start_seconds" words. Skips the first $2 bytes.
tones_heard() {
  od -An -v -t d2 -w4 -j "${2:-0}" "$1" | awk '
    BEGIN { w = 4410 }
    { s = $1; n++; sq += s * s; if ((s >= 0) != (prev >= 0) && n > 1) z++; prev = s
      if (n == w) { rms = sqrt(sq / w); hz = (rms > 500) ? z / 2 / 0.1 : 0
        k++; f[k] = hz; n = 0; sq = 0; z = 0 } }
    END {
      # A window holds a whole number of crossings, so one window is off by up to 5 Hz: the mean
      # of a run is the pitch.
      run = 0
      for (i = 1; i <= k; i++) {
        if (f[i] > 0 && run > 0 && f[i] > cur * 0.95 && f[i] < cur * 1.05) { run++; sum += f[i] }
        else { if (run >= 3 && cur > 0) printf "%d@%.1f ", int(sum / run / 10 + 0.5) * 10, start
               cur = f[i]; sum = f[i]; run = 1; start = (i - 1) * 0.1 }
      }
      if (run >= 3 && cur > 0) printf "%d@%.1f ", int(sum / run / 10 + 0.5) * 10, start
      print ""
    }'
}

# Just the pitches of tones_heard, one word each.
pitches_heard() { tones_heard "$@" | tr ' ' '\n' | sed -n 's/@.*//p' | tr '\n' ' ' | sed 's/ $//'; }

# Whether the pitches in $1 are those in $2, one for one, each within 2 %.
same_pitches() {
  awk -v got="$1" -v want="$2" 'BEGIN {
    n = split(got, g, " "); m = split(want, w, " ")
    if (n != m) exit 1
    for (i = 1; i <= n; i++) if (g[i] < w[i] * 0.98 || g[i] > w[i] * 1.02) exit 1
  }'
}

# Stops the recording into $1 once its pitches are those in $2, or after $3 seconds: a loaded
# machine's sound server may deliver what the player played a good while after it was played.
record_stop_once() {
  local i
  for i in $(seq 1 $(( ${3:-10} * 4 ))); do
    same_pitches "$(pitches_heard "$1")" "$2" && break
    sleep 0.25
  done
  kill "$REC_PID" 2>/dev/null; wait "$REC_PID" 2>/dev/null
  return 0
}

# A WAV of a sine at $2 Hz lasting $3 seconds.
make_tone() {
  gst-launch-1.0 -q audiotestsrc num-buffers=$(( $3 * 44100 / 1024 + 1 )) samplesperbuffer=1024 freq="$2" volume=0.5 ! \
    audio/x-raw,rate=44100,channels=2,format=S16LE ! wavenc ! filesink location="$1"
}

# A WAV of two sines one after the other: $2 Hz for $3 seconds, then $4 Hz for $5 seconds.
make_two_tones() {
  make_tone "$1.1.wav" "$2" "$3" && make_tone "$1.2.wav" "$4" "$5" &&
  gst-launch-1.0 -q concat name=c ! audioconvert ! wavenc ! filesink location="$1" \
    filesrc location="$1.1.wav" ! wavparse ! c. filesrc location="$1.2.wav" ! wavparse ! c. &&
  rm -f "$1.1.wav" "$1.2.wav"
}

# Waits until $1 (a command) prints $2, for up to $3 seconds.
wait_output() {
  local i
  for i in $(seq 1 $(( ${3:-10} * 10 ))); do
    [ "$(eval "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# A private PulseAudio with a null sink that the player plays into; parec hears its monitor.
# Exports PULSE_SERVER; false when the server did not start (its log is in $E2E_TMP/pulse/log).
e2e_sound_start() {
  local i
  PA_DIR="$E2E_TMP/pulse"
  mkdir -p "$PA_DIR/config"
  cat >"$PA_DIR/private.pa" <<PA
load-module module-null-sink sink_name=ksr_null rate=44100 channels=2
load-module module-native-protocol-unix socket=$PA_DIR/native auth-anonymous=1
set-default-sink ksr_null
PA
  # No shared memory: the daemon's memfd path aborts when a recorder listens to the monitor.
  # A raised priority, as a desktop's server has: held back, the null sink renders in bursts.
  HOME="$PA_DIR" XDG_RUNTIME_DIR="$PA_DIR" XDG_CONFIG_HOME="$PA_DIR/config" PULSE_SERVER= \
    DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 \
    --use-pid-file=no --realtime=no --high-priority=yes --disallow-exit=yes --log-target=stderr \
    --disable-shm=yes \
    -F "$PA_DIR/private.pa" 2>"$PA_DIR/log" &
  E2E_PIDS+=($!)
  export PULSE_SERVER="unix:$PA_DIR/native"
  for i in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || return 1
  # An idle null sink sleeps in long blocks; a low-latency listener keeps it running.
  parec --device=ksr_null.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >/dev/null &
  E2E_PIDS+=($!)
}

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

# The accessibility bus of the private session (what screen readers listen on), and programs
# started after this told to expose themselves on it. False when it did not come up.
ksr_e2e_atspi() {
  local i
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
  E2E_PIDS+=($!)
  for i in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 || return 1
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
}
