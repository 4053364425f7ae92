#!/usr/bin/env bash
# The real program under a real X server, seen and driven from outside as a user would.
set -u
. "$(dirname "$0")/lib.sh"
CLICK_TARGET="${CLICK_TARGET:?set CLICK_TARGET}"
ksr_e2e_init || exit 1
read -r SW SH < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

# A window behind the player records the clicks that reach it.
"$CLICK_TARGET" >"$E2E_TMP/clicks" 2>/dev/null &
E2E_PIDS+=($!)
wait_window "click-target" 30 >/dev/null || { fail "click target did not show"; finish; exit 1; }

ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 60) || { fail "player window with its title did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }
pass "window title reads ZLT KSR 3.1 - KSR3.1"
wait_until 30 shaped "$WIN" || fail "the window never got its outline"
read -r X Y < <(window_pos "$WIN")
check_eq "$X $Y" "$(( (SW - 663) / 2 )) $(( (SH - 699) / 2 ))" "first start is centred"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "0" "no report at start"

# The top-left corner lies outside the title panel's rounding: see-through.
xdotool mousemove $((X + 3)) $((Y + 3)) click 1
wait_until 10 grep -q "^click $((X + 3)) $((Y + 3))$" "$E2E_TMP/clicks"
if grep -q "^click $((X + 3)) $((Y + 3))$" "$E2E_TMP/clicks"; then pass "a click on a cut corner reaches the window behind";
else fail "the corner click did not reach the window behind ($(cat "$E2E_TMP/clicks"))"; fi
# The title panel's picture does not let clicks through.
: >"$E2E_TMP/clicks"
xdotool mousemove $((X + 24 + 100)) $((Y + 16 + 20)) click 1
sleep 0.5
check_eq "$(wc -l <"$E2E_TMP/clicks")" "0" "a click on the title panel stays with the player"

# Presses at the title panel's (150, 25), moves STEPS times by (DX, DY), releases.
drag_title() {
  local dx=$1 dy=$2 steps=$3 s gx gy x y
  read -r x y < <(window_pos "$WIN")
  gx=$((x + 24 + 150)); gy=$((y + 16 + 25))
  xdotool mousemove -- $gx $gy mousedown 1
  for s in $(seq 1 "$steps"); do xdotool mousemove -- $((gx + dx * s)) $((gy + dy * s)); sleep 0.05; done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# Drag by the title panel: the window follows, 4 pixels lower on the first move.
read -r X Y < <(window_pos "$WIN")
drag_title -10 10 5
read -r X2 Y2 < <(pos_once_at "$WIN" "$((X - 50)) $((Y + 50 + 4))")
check_eq "$X2 $Y2" "$((X - 50)) $((Y + 50 + 4))" "a drag moves the window with the cursor"

# Far to the left and far up: the limits hold.
drag_title -200 -200 6
read -r X Y < <(pos_once_at "$WIN" "-24 -16")
check_eq "$X $Y" "-24 -16" "dragged far up and left, the window stops at -24, -16"

# Far down: with the playlist shown the largest Top is the screen height - 480.
drag_title 100 300 6
top_is() { [ "$(window_pos "$WIN" | cut -d ' ' -f 2)" = "$1" ]; }
wait_until 10 top_is "$((SH - 480))"
read -r X Y < <(window_pos "$WIN")
check_eq "$Y" "$((SH - 480))" "dragged far down, the window stops at screen height - 480"

# Bring it somewhere plain, then close with the close button.
drag_title -100 -300 1
read -r X Y < <(pos_once_at "$WIN" "$((X - 100)) $((Y - 300 + 4))")
xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
if wait_exit "$KSR_PID" 30; then pass "the close button ends the program"; else fail "the program did not end"; fi
STATE="$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll"
check_eq "$(od -An -c "$STATE" | tr -s ' ' | tr -d '\n')" "$(printf '%s\r\n%s\r\n1\r\n' "$X" "$Y" | od -An -c | tr -s ' ' | tr -d '\n')" "the state file holds Left, Top and 1 with CR LF"

# The next start reopens the window where it was closed.
ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 60) || fail "second start did not show"
wait_until 30 shaped "$WIN" || fail "the second start never got its outline"
read -r X3 Y3 < <(window_pos "$WIN")
check_eq "$X3 $Y3" "$X $Y" "the next start reopens the window there"
finish
