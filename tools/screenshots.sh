#!/usr/bin/env bash
# Takes screenshots of the running player with each shipped skin, with its side and video panels,
# and of the about box, into the folder given (default: build/screenshots). For looking at, not a test.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
KSR_BIN="${KSR_BIN:-$here/../build/ksr}"
out="${1:-$here/../build/screenshots}"
mkdir -p "$out"
export KSR_BIN
. "$here/../tests/e2e/lib.sh"
ksr_e2e_init || exit 1
ksr_start
WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 15) || { echo "no window"; exit 1; }
sleep 1
read -r X Y < <(window_pos "$WIN")
shot() { import -window root -crop 700x720+$((X - 10))+$((Y - 10)) "$out/$1.png"; }
toggle_side() { xdotool mousemove $((X + 284)) $((Y + 120)) click 1; sleep 0.4; }

shot skin-1
row=0
for n in 2 3; do
  toggle_side
  row=$((row + 1))
  xdotool mousemove $((X + 339)) $((Y + 59 + 13 * row)) click --repeat 2 --delay 80 1
  sleep 0.6
  shot "skin-$n"
done
# Back to the first skin, with the side panel and the video panel shown.
toggle_side
xdotool mousemove $((X + 339)) $((Y + 59)) click --repeat 2 --delay 80 1
sleep 0.6
toggle_side
xdotool mousemove $((X + 284)) $((Y + 152)) click 1
sleep 0.5
shot panels
# The about box.
xdotool mousemove $((X + 24 + 240)) $((Y + 16 + 8)) click 1
sleep 0.8
import -window root "$out/about-full.png"
echo "screenshots in $out"
