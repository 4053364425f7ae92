#!/usr/bin/env bash
# The about box and "_" under a real window manager (openbox on Xvfb): the real buttons pressed,
# the windows' states read from the window manager's own properties.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
wait_output "xprop -root _NET_SUPPORTING_WM_CHECK | grep -c 'window id'" 1 10 || { fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"; finish; exit; }

# "normal" or "iconic" as the window manager says (WM_STATE, _NET_WM_STATE_HIDDEN and the map
# state agreeing), else what each says.
wm_state() {
  local wm net map
  wm=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
  net=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -c _NET_WM_STATE_HIDDEN)
  map=$(xwininfo -id "$1" 2>/dev/null | awk '/Map State/ {print $3}')
  case "$wm/$net/$map" in
    Normal/0/IsViewable) echo normal ;;
    Iconic/1/IsUnMapped) echo iconic ;;
    *) echo "$wm/$net/$map" ;;
  esac
}
# Waits up to 5 s for window $1 to reach state $2.
wait_state() { wait_output "wm_state $1" "$2" 5; }
# The chrome buttons lie in the title panel (24, 16): "И" at (232, 0), "_" at (248, 0), 17 x 17.
press() { xdotool mousemove $((X + 24 + $1 + 8)) $((Y + 16 + 8)) click 1; }
press_about() { press 232; }
press_minimise() { press 248; }
# "Хорошо" at (446, 380) in the about box.
press_ok() { sleep 0.5; read -r AX AY < <(window_pos "$ABOUT"); xdotool mousemove $((AX + 460)) $((AY + 386)) click 1; }
# What a taskbar does when its entry is clicked.
restore_from_taskbar() { xdotool windowactivate "$1" 2>/dev/null; }

ksr_start
WIN=$(find_client "ZLT KSR 3.1 - KSR3.1" 15) || { fail "no main window: $(cat "$E2E_TMP/ksr.err")"; finish; exit; }
sleep 1
read -r X Y < <(window_pos "$WIN")
press_about
ABOUT=$(find_client "О программе..." 10) || { fail "И shows no about box"; finish; exit; }

# "_" takes both to the taskbar; restoring the main window brings the about box back with it.
press_minimise
wait_state "$WIN" iconic && pass "_ minimises the main window" || fail "main window after _: $(wm_state "$WIN")"
wait_state "$ABOUT" iconic && pass "_ minimises the about box" || fail "about box after _: $(wm_state "$ABOUT")"
restore_from_taskbar "$WIN"
wait_state "$WIN" normal && pass "the main window is restored" || fail "main window restored: $(wm_state "$WIN")"
wait_state "$ABOUT" normal && pass "the about box comes back with it" || fail "about box with the main window: $(wm_state "$ABOUT")"

# Minimised on its own (from its taskbar entry), the about box comes back by "И".
xdotool windowminimize "$ABOUT"
wait_state "$ABOUT" iconic || fail "the window manager did not minimise the about box: $(wm_state "$ABOUT")"
press_about
wait_state "$ABOUT" normal && pass "И brings a minimised about box back" || fail "about box after И: $(wm_state "$ABOUT")"
check_eq "$(wm_state "$WIN")" normal "the main window stays as it was"

# A box closed before "_" stays closed when the main window comes back, and "И" shows it.
press_ok
wait_output "xwininfo -id $ABOUT | awk '/Map State/ {print \$3}'" IsUnMapped 5 && pass "Хорошо closes the about box" \
  || fail "about box after Хорошо: $(wm_state "$ABOUT")"
press_minimise
wait_state "$WIN" iconic || fail "main window after the second _: $(wm_state "$WIN")"
restore_from_taskbar "$WIN"
wait_state "$WIN" normal || fail "main window restored again: $(wm_state "$WIN")"
sleep 1
check_eq "$(xwininfo -id "$ABOUT" | awk '/Map State/ {print $3}')" IsUnMapped "the closed about box stays closed"
press_about
wait_state "$ABOUT" normal && pass "И shows the closed about box" || fail "about box after И: $(wm_state "$ABOUT")"

check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "no report"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10
finish
