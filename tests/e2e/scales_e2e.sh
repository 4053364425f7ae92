#!/usr/bin/env bash
# The real program on a real X server at the scales a desktop sets (1, 1.5, 2): the window's shape,
# its place from the state file, clicks through its see-through parts, its layout against scale 1,
# the sharpness of the shipped art, and texts that keep their size where only Xft.dpi is set.
set -u
. "$(dirname "$0")/lib.sh"
CLICK_TARGET="${CLICK_TARGET:?set CLICK_TARGET}"
PICTURE_CHECK="${PICTURE_CHECK:?set PICTURE_CHECK}"
E2E_SCREEN=2560x1600x24
ksr_e2e_init || exit 1

"$CLICK_TARGET" >"$E2E_TMP/clicks" 2>/dev/null &
E2E_PIDS+=($!)
wait_window "click-target" 30 >/dev/null || { fail "click target did not show"; finish; exit 1; }

STATE="$XDG_CONFIG_HOME/ksr3.1/load_ksr.dll"
mkdir -p "$(dirname "$STATE")"
dev() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d", v * s + 0.5 }'; }
pic() { "$PICTURE_CHECK" "$@"; }

# Runs the player at $SCALE with the state file at 100, 80, checks it, leaves $E2E_TMP/<name>.png
# and where the window's corner was in it in SHOT_X, SHOT_Y (device pixels).
run_at() {
  local name=$1 s title corner_x corner_y
  printf '100\r\n80\r\n1\r\n' >"$STATE"
  ksr_start
  WIN=$(wait_window "ZLT KSR 3.1 - KSR3.1" 60) || { fail "$name: window did not show"; cat "$E2E_TMP/ksr.err"; return 1; }
  wait_until 30 shaped "$WIN" || fail "$name: the window never got its outline"
  sleep 1.5  # its picture settles: nothing outside tells when it is drawn
  read -r WX WY < <(window_pos "$WIN")
  SHOT_X=$WX SHOT_Y=$WY
  read -r WW WH < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  check_eq "$WX $WY $WW $WH" "$(dev 100) $(dev 80) $(dev 663) $(dev 699)" "$name: placed from the state file, 663 x 699 logical"
  import -window root "$E2E_TMP/$name.png"
  check_eq "$(pic maroon "$E2E_TMP/$name.png" "$WX" "$WY" "$WW" "$WH")" 0 "$name: no maroon pixel"
  # The see-through corner lets a click through; the title panel keeps it.
  : >"$E2E_TMP/clicks"
  corner_x=$((WX + $(dev 3))); corner_y=$((WY + $(dev 3)))
  xdotool mousemove "$corner_x" "$corner_y" click 1
  wait_until 10 grep -q "^click $corner_x $corner_y$" "$E2E_TMP/clicks"
  if grep -q "^click $corner_x $corner_y$" "$E2E_TMP/clicks"; then pass "$name: a click on the cut corner reaches the window behind"
  else fail "$name: the corner click did not reach the window behind ($(cat "$E2E_TMP/clicks"))"; fi
  : >"$E2E_TMP/clicks"
  xdotool mousemove $((WX + $(dev 124))) $((WY + $(dev 36))) click 1
  sleep 0.5
  check_eq "$(wc -l <"$E2E_TMP/clicks")" 0 "$name: a click on the title panel stays with the player"
  # Between two round buttons, just outside both circles: the title panel beneath, not a button.
  : >"$E2E_TMP/clicks"
  xdotool mousemove $((WX + $(dev 26) + $(dev 45))) $((WY + $(dev 45) + $(dev 8))) click 1
  sleep 0.3
  check_eq "$(wc -l <"$E2E_TMP/clicks")" 0 "$name: a click beside a round button stays with the player"
  # A drag by the title panel in logical steps moves the window by as many logical pixels (4 lower
  # on the first move), whatever the scale.
  local gx=$((WX + $(dev 150))) gy=$((WY + $(dev 25))) step
  xdotool mousemove -- "$gx" "$gy" mousedown 1
  for step in 1 2 3 4 5; do xdotool mousemove -- $((gx - $(dev $((10 * step))))) $((gy + $(dev $((10 * step))))); sleep 0.05; done
  sleep 0.2
  xdotool mouseup 1
  read -r WX WY < <(pos_once_at "$WIN" "$(dev 50) $(dev 134)")
  check_eq "$WX $WY" "$(dev 50) $(dev 134)" "$name: a drag moves the window in logical pixels"
  # Close with the close button; the state file keeps logical pixels.
  xdotool mousemove $((WX + $(dev 296))) $((WY + $(dev 24))) click 1
  if wait_exit "$KSR_PID" 30; then pass "$name: the close button ends the program"; else fail "$name: the program did not end"; fi
  check_eq "$(head -n 2 "$STATE" | tr -d '\r' | tr '\n' ' ')" "50 134 " "$name: the state file holds logical pixels"
}

for SCALE in 1 1.5 2; do
  export QT_SCALE_FACTOR=$SCALE
  run_at "scale-$SCALE"
  eval "X_$(echo $SCALE | tr . _)=$SHOT_X; Y_$(echo $SCALE | tr . _)=$SHOT_Y"
done
unset QT_SCALE_FACTOR

# Layout: the window at 2, reduced 2:1, is the window at 1 (the art at 2 is drawn anew, so
# the two differ a little in every pixel, never by a control out of place).
S1="$E2E_TMP/scale-1.png" S2="$E2E_TMP/scale-2.png"
HALVED=$(pic halved "$S2" "$X_2" "$Y_2" "$S1" "$X_1" "$Y_1" 663 699)
echo "mean difference of the halved window at 2 from the window at 1: $HALVED"
if awk -v d="$HALVED" 'BEGIN { exit !(d < 4) }'; then pass "scale 2 halved matches scale 1"; else fail "scale 2 halved differs from scale 1 by $HALVED"; fi
# The same comparison shifted by one logical pixel must fail, or the check above says nothing.
SHIFTED=$(pic halved "$S2" "$X_2" "$((Y_2 + 2))" "$S1" "$X_1" "$Y_1" 663 699)
echo "the same, shifted by a logical pixel: $SHIFTED"
if awk -v d="$SHIFTED" -v h="$HALVED" 'BEGIN { exit !(d > 2 * h) }'; then pass "a shifted layout stands out"; else fail "a one-pixel shift does not stand out ($SHIFTED)"; fi

# Sharpness of the shipped art at 2, over the title panel with its buttons: drawn for the density,
# so not in 2 x 2 blocks, and its edges as steep as at scale 1.
TX=$((X_2 + 48)) TY=$((Y_2 + 32)) TW=562 TH=306
DOUBLED=$(pic doubled "$S2" "$TX" "$TY" "$TW" "$TH")
echo "share of one-colour 2 x 2 blocks in the title panel at 2: $DOUBLED"
if awk -v d="$DOUBLED" 'BEGIN { exit !(d < 0.3) }'; then pass "the art at 2 is not pixel-doubled"; else fail "the art at 2 is pixel-doubled ($DOUBLED)"; fi
# Edges grow with the side and areas with its square: the steepest 1 % at 1 are the steepest 0.5 % at 2.
SHARP2=$(pic sharpness "$S2" "$TX" "$TY" "$TW" "$TH" 0.005)
SHARP1=$(pic sharpness "$S1" $((X_1 + 24)) $((Y_1 + 16)) 281 153 0.01)
echo "steepest edges: $SHARP2 at 2, $SHARP1 at 1"
if awk -v a="$SHARP2" -v b="$SHARP1" 'BEGIN { exit !(a >= 0.7 * b) }'; then pass "the art at 2 is not smoothed"; else fail "the art at 2 is smoothed ($SHARP2 against $SHARP1)"; fi
# The scale-1 title panel doubled by ImageMagick, in blocks and smoothed, must fail both checks.
convert "$S1" -crop 281x153+$((X_1 + 24))+$((Y_1 + 16)) +repage -scale 200% "$E2E_TMP/blocks.png"
convert "$S1" -crop 281x153+$((X_1 + 24))+$((Y_1 + 16)) +repage -filter Triangle -resize 200% "$E2E_TMP/smooth.png"
BLOCKS=$(pic doubled "$E2E_TMP/blocks.png" 0 0 562 306)
SMOOTH=$(pic sharpness "$E2E_TMP/smooth.png" 0 0 562 306 0.005)
echo "scale 1 doubled in blocks: $BLOCKS one-colour; smoothed: steepest $SMOOTH"
if awk -v b="$BLOCKS" -v s="$SMOOTH" -v one="$SHARP1" 'BEGIN { exit !(b >= 0.3 && s < 0.7 * one) }'; then
  pass "pixel-doubled and smoothed art would be caught"
else fail "the checks would not catch doubled ($BLOCKS) or smoothed ($SMOOTH) art"; fi

# Only Xft.dpi set, as GNOME on X11 does at 200 %: Qt takes it for scale 2, and the window is the
# one at scale 2, texts included, pixel for pixel.
echo "Xft.dpi: 192" | xrdb -merge
SCALE=2
run_at "xft-192"
check_eq "$(pic differ "$E2E_TMP/xft-192.png" "$SHOT_X" "$SHOT_Y" "$S2" "$X_2" "$Y_2" 1326 1398)" 0 "with Xft.dpi 192 the window is the one at scale 2"
finish
