# Shared helpers of the end-to-end tests: a private X server, the real program, waiting with limits.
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
  Xvfb -displayfd 1 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp >"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  local i n=""
  for i in $(seq 1 100); do
    n=$(head -n 1 "$E2E_TMP/display" 2>/dev/null)
    if [ -n "$n" ]; then
      export DISPLAY=":$n"
      xdpyinfo >/dev/null 2>&1 && return 0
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

# Starts the player; its standard error goes to $E2E_TMP/ksr.err. Sets KSR_PID.
ksr_start() {
  "$KSR_BIN" >"$E2E_TMP/ksr.out" 2>"$E2E_TMP/ksr.err" &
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
  [ "$FAILED" -eq 0 ]
}
