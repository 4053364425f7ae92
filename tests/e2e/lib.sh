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
  # The interface's own language, whatever the runner's locale; a test of another sets its own.
  export LANG=C.UTF-8
  unset LC_ALL LC_MESSAGES LANGUAGE
  # The server picks a free display itself, so parallel tests never collide.
  Xvfb -displayfd 1 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  if wait_until 30 display_answers; then ksr_e2e_bus; return; fi
  echo "Xvfb did not start" >&2
  return 1
}

display_answers() {
  local n
  n=$(head -n 1 "$E2E_TMP/display" 2>/dev/null)
  [ -n "$n" ] || return 1
  export DISPLAY=":$n"
  xdpyinfo >/dev/null 2>&1
}

not() { ! "$@" >/dev/null; }

# Runs "$@" until it succeeds, for up to $1 seconds of the wall clock: on a loaded machine one
# try may itself take a while, so the bound is time, not a count of tries.
wait_until() {
  local end=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

ksr_e2e_cleanup() {
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  # A sanitized program takes a while over its exit checks; what does not end is killed.
  wait_until 5 none_alive "${E2E_PIDS[@]}"
  for p in "${E2E_PIDS[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$E2E_TMP"
}

none_alive() {
  local p
  for p in "$@"; do alive "$p" && return 1; done
  return 0
}

# Starts the player with the given arguments; its standard error goes to $E2E_TMP/ksr.err. Sets KSR_PID.
ksr_start() {
  "$KSR_BIN" "$@" >"$E2E_TMP/ksr.out" 2>"$E2E_TMP/ksr.err" &
  KSR_PID=$!
  E2E_PIDS+=("$KSR_PID")
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Prints the id of a viewable top-level window named exactly $1; false when there is none.
window_named() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}'); do
    viewable "$id" && { echo "$id"; return 0; }
  done
  return 1
}

# Prints the id of the top-level window whose name matches, waiting up to $2 seconds.
wait_window() { wait_until "${2:-30}" window_named "$1"; }

# A client window by its exact title, also where a window manager puts its frame between it and
# the root; waits up to $2 seconds (10).
client_named() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && echo "$id"
}
find_client() { wait_until "${2:-10}" client_named "$1"; }

# The player's menus and a dialog's completion list: viewable windows that bypass placement.
popup_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -F '"ksr": ("ksr"' | awk '{print $1}'); do
    viewable "$id" && xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && { echo "$id"; return 0; }
  done
  return 1
}

# Waits up to $2 seconds until window $1 has the keyboard focus.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(( $1 ))" ]; }
wait_focus() { wait_until "${2:-30}" has_focus "$1"; }
# Gives window $1 the keyboard, as a click does under a window manager (on a bare X server a
# program's own request can lose to an older one, and a closed dialog leaves the focus nowhere),
# and waits until it has it.
keyboard_to() { xdotool windowfocus "$1" 2>/dev/null; wait_focus "$1" 30; }
keyboard_to_main() { keyboard_to "$WIN"; }

# Whether the text field that has the focus in the player holds the path $1: the field's text is
# selected, which puts it in the X primary selection, and read back from there. Once the file
# dialog has gone to the file's folder it may show the file by its name alone.
field_holds() {
  local field
  xdotool key ctrl+a
  field=$("${X_SELECTION:?set X_SELECTION to the built x_selection}" 2>/dev/null)
  [ "$field" = "$1" ] || [ "$field" = "${1##*/}" ]
}

# Types $2 into the focused field of dialog $1 once the dialog has the keyboard, checks that the
# field holds it, then presses Return and waits for the dialog to close. False, with the reason on
# standard error, when a step does not happen within its bound.
dialog_enter() {
  local dialog="$1" text="$2"
  keyboard_to "$dialog" || { echo "the dialog never had the keyboard" >&2; return 1; }
  # The pointer away from the dialog: an entry of the completion list under it becomes the text.
  xdotool mousemove 0 0
  xdotool type --delay 20 -- "$text"
  wait_until 30 field_holds "$text" || { echo "the dialog's field holds '$("$X_SELECTION")', not '$text'" >&2; return 1; }
  xdotool key Return
  wait_until 30 not viewable "$dialog" || { echo "the dialog did not close" >&2; return 1; }
}

# Prints the id of a report box: a viewable window of the player's title other than the main one.
report_box() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep 'KSR3.1"' | awk '{print $1}'); do
    [ "$(( id ))" != "$(( WIN ))" ] && viewable "$id" && { echo "$id"; return 0; }
  done
  return 1
}

# Closes the player's report box with Return once it has the keyboard, and waits for it to go.
close_report_box() {
  local box
  box=$(wait_until 30 report_box) || { echo "no report box" >&2; return 1; }
  keyboard_to "$box" || { echo "the report box never had the keyboard" >&2; return 1; }
  xdotool key Return
  wait_until 30 not viewable "$box"
}

# "x y" of a window's top-left corner on the screen.
window_pos() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# Where window $1 is once it has got to "$2" ("x y") or, after a bound, wherever it stopped.
pos_is() { [ "$(window_pos "$1")" = "$2" ]; }
pos_once_at() { wait_until 10 pos_is "$1" "$2"; window_pos "$1"; }

# Whether window $1 has the outline the player gives it: its shape is smaller than the window.
shaped() {
  local size extents
  size=$(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+0+0"}')
  extents=$(xwininfo -id "$1" -shape | awk '/Window shape extents:/ {print $4}')
  [ -n "$extents" ] && [ "$extents" != "$size" ]
}

# Waits for the player's main window, shown with its outline; sets WIN, its place X Y, and LX LY, a
# point in the playlist's first row (the playlist panel sits at (24, 169) in the window, the list at
# (8, 8) in it, 13-pixel rows).
ksr_main_window() {
  WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 60) || return 1
  wait_until 30 shaped "$WIN" || return 1
  read -r X Y < <(window_pos "$WIN")
  LX=$((X + 24 + 8 + 60)); LY=$((Y + 169 + 8))
}

# "Загр" (Label13 at (171, 293) in the panel), then item $1 (1-3) of its menu by keyboard once
# the menu is up.
ksr_load_menu() {
  local menu
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1
  menu=$(wait_until 30 popup_window) || { echo "the load menu did not show" >&2; return 1; }
  xdotool key $(printf 'Down %.0s' $(seq 1 "$1")) Return
  wait_until 30 not viewable "$menu"
}

# "Загрузить плейлист" from the load menu, the list's path entered into its dialog. Fails when no
# dialog shows, the path does not get into it or the list shows no entry.
ksr_load_list() {
  local dialog
  ksr_load_menu 2 || return 1
  dialog=$(wait_window "Открыть" 30) || { echo "no load dialog" >&2; return 1; }
  dialog_enter "$dialog" "$1" || return 1
  # The list lays its rows out a moment later; a press before that finds no entry.
  wait_until 30 row_shown 0 || { echo "the playlist shows no entry" >&2; return 1; }
}

# Whether row $1 of the playlist shows an entry: its strip of the screen is not of one colour.
row_shown() {
  import -window root -crop 200x13+$((LX - 60))+$((LY + 13 * $1)) -format '%[fx:standard_deviation]' info: 2>/dev/null |
    awk '{ exit !($1 > 0) }'
}

alive() { kill -0 "$1" 2>/dev/null; }
wait_exit() { wait_until "${2:-30}" not alive "$1"; }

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
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$E2E_TMP/bus" 2>"$E2E_TMP/bus.log" &
  E2E_PIDS+=($!)
  wait_until 30 test -s "$E2E_TMP/bus" || { echo "dbus-daemon did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$E2E_TMP/bus")"
  export DBUS_SESSION_BUS_ADDRESS
}

# Records the null sink into $1 in the background, returning once sound (the sink's silence, at
# least) comes in; sets REC_PID.
record_start() {
  parec --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 -d ksr_null.monitor >"$1" &
  REC_PID=$!
  E2E_PIDS+=("$REC_PID")
  wait_until 30 test -s "$1"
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
  wait_until "${3:-20}" heard_pitches "$1" "$2"
  kill "$REC_PID" 2>/dev/null; wait "$REC_PID" 2>/dev/null
  return 0
}
heard_pitches() { same_pitches "$(pitches_heard "$1")" "$2"; }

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
wait_output() { wait_until "${3:-20}" output_is "$1" "$2"; }
output_is() { [ "$(eval "$1" 2>/dev/null)" = "$2" ]; }

# A private PulseAudio with a null sink that the player plays into; parec hears its monitor.
# Exports PULSE_SERVER; false when the server did not start (its log is in $E2E_TMP/pulse/log).
e2e_sound_start() {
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
  wait_until 30 pactl_answers || return 1
  # An idle null sink sleeps in long blocks; a low-latency listener keeps it running.
  parec --device=ksr_null.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 >/dev/null &
  E2E_PIDS+=($!)
}

pactl_answers() { pactl info >/dev/null 2>&1; }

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
# Listens in short stretches until the tone $1 is heard (0: until silence), for up to $2 seconds
# (20); leaves the last "<Hz> <RMS>" in HZ and RMS.
wait_for() { wait_until "${2:-20}" hears "$1"; }
hears() {
  read -r HZ RMS < <(hear 0.6)
  if [ "$1" -eq 0 ]; then [ "$RMS" -lt 100 ]; else near "$HZ" "$1" && [ "$RMS" -gt 1000 ]; fi
}

# ksr_e2e_init and the private sound server; M is a media folder of the test's own.
ksr_e2e_init_with_sound() {
  ksr_e2e_init || return 1
  e2e_sound_start || { echo "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")" >&2; return 1; }
  M="$E2E_TMP/media"
  mkdir -p "$M"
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
