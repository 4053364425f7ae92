#!/usr/bin/env bash
# The window on XWayland under a headless weston, a compositor that ignores the X shape: weston's
# own screenshot shows its plain desktop through the colour key, and the skin where it is drawn.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
cd "$E2E_TMP" || exit 1
SOCKET="ksr-e2e-$$"
# A desktop of one colour (no picture), so what shows through is known.
printf '[core]\nidle-time=0\n[shell]\nbackground-image=\nbackground-type=tile\nbackground-color=0xff2060a0\npanel-position=none\n' >"$E2E_TMP/weston.ini"
weston --config="$E2E_TMP/weston.ini" --backend=headless-backend.so --use-pixman --xwayland --socket="$SOCKET" \
  --width=1024 --height=768 --debug >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=($!)
wait_output "grep -c 'xserver listening on display' '$E2E_TMP/weston.log'" 1 15 || { fail "weston did not start: $(tail -5 "$E2E_TMP/weston.log")"; finish; exit; }
# XWayland's display, not the test's Xvfb.
export DISPLAY=":$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | head -n 1)"
export WAYLAND_DISPLAY="$SOCKET"

ksr_start
WIN=""
for i in $(seq 1 150); do
  WIN=$(xdotool search --onlyvisible --name "^ZLT KSR 3.1 - KSR3.1\$" 2>/dev/null | head -n 1)
  [ -n "$WIN" ] && break
  sleep 0.1
done
[ -n "$WIN" ] || { fail "no main window on XWayland: $(cat "$E2E_TMP/ksr.err")"; finish; exit; }
sleep 2
# XWayland's root coordinates are weston's output coordinates.
read -r X Y < <(window_pos "$WIN")
weston-screenshooter >/dev/null 2>&1
SHOT=$(ls "$E2E_TMP"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
[ -n "$SHOT" ] || { fail "weston took no screenshot: $(tail -3 "$E2E_TMP/weston.log")"; finish; exit; }
[ -n "${KEEP_SHOTS:-}" ] && cp "$SHOT" "$KEEP_SHOTS/weston.png"
pixel() { convert "$SHOT" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'; }
DESKTOP=32,96,160
check_eq "$(pixel 2 700)" "$DESKTOP" "the desktop is one colour"
# The see-through container right of the title panel, and below it right of the playlist panel:
# the desktop (near the window's edges weston's shadow of the window shows through); the title
# panel: the skin.
for p in "450 250" "640 300" "500 560"; do
  set -- $p
  check_eq "$(pixel $((X + $1)) $((Y + $2)))" "$DESKTOP" "the colour key at ($1, $2) shows weston's desktop"
done
TITLE=$(pixel $((X + 124)) $((Y + 36)))
[ "$TITLE" != "$DESKTOP" ] && [ "$TITLE" != "0,0,0" ] && [ "$TITLE" != "128,0,0" ] && pass "the title panel shows the skin ($TITLE)" \
  || fail "title panel pixel: $TITLE"
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "no report under weston"
kill "$KSR_PID"; wait_exit "$KSR_PID" 10
finish
