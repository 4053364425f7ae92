#!/usr/bin/env bash
# Takes screenshots of the running player with each shipped skin, with its side and video panels,
# and of the about box, into the folder given (default: build/screenshots), at each scale of
# KSR_SCALES (default "1 1.5 2"; files of scale s other than 1 end in @<s>x). For looking at, not a test.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${KSR_BIN:-$here/../build/ksr}"
out="${1:-$here/../build/screenshots}"
mkdir -p "$out"
export KSR_BIN
E2E_SCREEN=2560x1600x24
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1

for scale in ${KSR_SCALES:-1 1.5 2}; do
  export QT_SCALE_FACTOR=$scale
  tag=""; [ "$scale" = 1 ] || tag="@${scale}x"
  # logical pixels to device pixels
  d() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
  ksr_start
  WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { echo "no window at scale $scale"; exit 1; }
  sleep 1
  read -r X Y < <(window_pos "$WIN")
  shot() { import -window root -crop "$(d 700)x$(d 720)+$((X - $(d 10)))+$((Y - $(d 10)))" "$out/$1$tag.png"; }
  click_at() { xdotool mousemove $((X + $(d "$1"))) $((Y + $(d "$2"))) click "${3:-1}"; }
  toggle_side() { click_at 284 120; sleep 0.4; }
  pick_skin() { xdotool mousemove $((X + $(d 339))) $((Y + $(d $((59 + 13 * $1))))) click --repeat 2 --delay 80 1; sleep 0.6; }

  shot skin-1
  for n in 2 3; do
    toggle_side
    pick_skin $((n - 1))
    shot "skin-$n"
  done
  # Back to the first skin, with the side panel and the video panel shown.
  toggle_side
  pick_skin 0
  toggle_side
  click_at 284 152
  sleep 0.5
  shot panels
  # The about box.
  click_at 264 24
  sleep 0.8
  import -window root "$out/about-full$tag.png"
  kill "$KSR_PID" 2>/dev/null
  wait_exit "$KSR_PID" 10
done
echo "screenshots in $out"
