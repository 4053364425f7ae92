#!/usr/bin/env bash
# The window under real window managers on Xvfb: openbox moves it when it is dragged by its title
# panel (the manager's move keeps the cursor's grab point exactly, where the player's own move
# lowers the window by 4 pixels), and the screen limits hold once the manager lets go; under a
# compositing manager (xcompmgr) the colour key shows what lies behind, also with the X shape
# taken off, as a manager that ignores shapes shows the window.
set -u
. "$(dirname "$0")/lib.sh"
SHAPE_CLEAR="${SHAPE_CLEAR:?set SHAPE_CLEAR}"
CLICK_TARGET="${CLICK_TARGET:?set CLICK_TARGET}"
PICTURE_CHECK="${PICTURE_CHECK:?set PICTURE_CHECK}"
ksr_e2e_init || exit 1

# Presses button B (1: left) at the title panel's (150, 25), moves by (DX, DY) in STEPS, releases.
drag_title() {
  local dx=$1 dy=$2 steps=$3 b=${4:-1} s gx gy x y
  read -r x y < <(window_pos "$WIN")
  gx=$((x + 24 + 150)); gy=$((y + 16 + 25))
  xdotool mousemove -- $gx $gy mousedown "$b"
  for s in $(seq 1 "$steps"); do xdotool mousemove -- $((gx + dx * s / steps)) $((gy + dy * s / steps)); sleep 0.05; done
  sleep 0.3
  xdotool mouseup "$b"
}
# "r,g,b" of the screen's pixel at (x, y).
pixel_at() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# ---- openbox: the manager moves the window
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
OPENBOX=$!
E2E_PIDS+=($OPENBOX)
wait_output "xprop -root _NET_SUPPORTED | grep -c _NET_WM_MOVERESIZE" 1 10 || { fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"; finish; exit; }
ksr_start
WIN=$(find_client "ZLT KSR 3.1 - KSR3.1" 15) || { fail "no main window: $(cat "$E2E_TMP/ksr.err")"; finish; exit; }
sleep 1
read -r X0 Y0 < <(window_pos "$WIN")
drag_title 150 100 6
sleep 0.3
read -r X Y < <(window_pos "$WIN")
check_eq "$((X - X0)) $((Y - Y0))" "150 100" "openbox moves the window with the cursor, the grab point kept"
# Past the left and top limits: the manager lets it go there, the player brings it back.
drag_title -900 -700 8
wait_output "window_pos $WIN" "-24 -16" 5 && pass "after the manager's move the window is within the limits" \
  || fail "after a drag past the top left: $(window_pos "$WIN")"
# The right button still moves the window by the player itself, 4 pixels lower at the first move.
read -r X0 Y0 < <(window_pos "$WIN")
drag_title 50 60 5 3
sleep 0.3
read -r X Y < <(window_pos "$WIN")
check_eq "$((X - X0)) $((Y - Y0))" "50 64" "the right button moves the window as the player does"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "no report under openbox"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10

# ---- no window manager, only what one left behind on the root (a manager that died says it
# supports the move): the player moves the window itself
kill "$OPENBOX"; wait_exit "$OPENBOX" 5
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_WM_MOVERESIZE && xprop -root _NET_SUPPORTED | grep -q _NET_WM_MOVERESIZE \
  || fail "could not leave the properties behind"
ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { fail "no main window without a manager: $(cat "$E2E_TMP/ksr.err")"; finish; exit; }
sleep 1
read -r X0 Y0 < <(window_pos "$WIN")
drag_title 150 100 6
sleep 0.3
read -r X Y < <(window_pos "$WIN")
check_eq "$((X - X0)) $((Y - Y0))" "150 104" "with the manager gone the player moves the window itself, 4 pixels lower"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10

# ---- a compositing manager: the colour key shows what lies behind
"$CLICK_TARGET" >"$E2E_TMP/clicks" 2>/dev/null &
E2E_PIDS+=($!)
wait_window "click-target" 10 >/dev/null || { fail "click target did not show"; finish; exit 1; }
xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
E2E_PIDS+=($!)
# It takes the compositing selection with a window of its own.
wait_output "xwininfo -root -children | grep -c '\"xcompmgr\"'" 1 10 || { fail "xcompmgr did not start: $(cat "$E2E_TMP/xcompmgr.log")"; finish; exit; }
ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { fail "no main window under xcompmgr: $(cat "$E2E_TMP/ksr.err")"; finish; exit; }
sleep 1.5
read -r X Y < <(window_pos "$WIN")
check_eq "$(xwininfo -id "$WIN" | awk '/Depth:/ {print $2}')" 32 "under a compositor the window has an alpha channel"
BEHIND=$(pixel_at 5 5)
# The see-through container right of the title panel, the cut top-left corner; the title panel.
for p in "450 250" "3 3" "640 300"; do
  set -- $p
  check_eq "$(pixel_at $((X + $1)) $((Y + $2)))" "$BEHIND" "the colour key at ($1, $2) shows what lies behind"
done
TITLE=$(pixel_at $((X + 124)) $((Y + 36)))
[ "$TITLE" != "$BEHIND" ] && [ "$TITLE" != "128,0,0" ] && pass "the title panel shows itself ($TITLE)" || fail "title panel pixel: $TITLE"
: >"$E2E_TMP/clicks"
xdotool mousemove $((X + 3)) $((Y + 3)) click 1
sleep 0.5
grep -q "^click $((X + 3)) $((Y + 3))$" "$E2E_TMP/clicks" && pass "a click on the cut corner reaches the window behind" \
  || fail "the corner click did not reach the window behind ($(cat "$E2E_TMP/clicks"))"
# As a manager that ignores the shape shows it: the colour key's pixels are see-through themselves.
"$SHAPE_CLEAR" "$WIN" || fail "could not take the shape off"
sleep 1
import -window root "$E2E_TMP/unshaped.png"
for p in "450 250" "3 3" "640 300"; do
  set -- $p
  check_eq "$(pixel_at $((X + $1)) $((Y + $2)))" "$BEHIND" "without the shape the colour key at ($1, $2) shows what lies behind"
done
check_eq "$(pixel_at $((X + 124)) $((Y + 36)))" "$TITLE" "without the shape the title panel shows as before"
# What paints again later (the small buttons under the pointer, beside the key's ellipse there;
# the times) is made see-through again where it holds the key.
for b in 232 248 264; do xdotool mousemove $((X + 24 + b + 8)) $((Y + 16 + 8)); sleep 0.3; done
sleep 1.5
import -window root "$E2E_TMP/repainted.png"
read -r W H < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
check_eq "$("$PICTURE_CHECK" maroon "$E2E_TMP/repainted.png" "$X" "$Y" "$W" "$H")" 0 "no key colour shows after repaints"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "no report under xcompmgr"
[ -n "${KEEP_SHOTS:-}" ] && cp "$E2E_TMP/unshaped.png" "$KEEP_SHOTS/"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10
finish
