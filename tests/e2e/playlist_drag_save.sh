#!/usr/bin/env bash
# The real program under a real X server: a playlist loaded through "Загр" and the load menu, an
# entry dragged with real mouse events, the playlist saved through "Сохр"; then the file's bytes.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1

LIST_IN="$E2E_TMP/in.pls"
printf '/music/A.mp3\r\n/music/B.mp3\r\n/music/C.mp3\r\n/music/D.mp3\r\n/music/E.mp3\r\n' >"$LIST_IN"

# Types into whatever has the keyboard focus, then gives the dialog time to react.
type_line() {
  xdotool type --delay 20 -- "$1"
  sleep 0.3
  xdotool key Return
}

# Waits until no top-level window of that name is viewable any more.
wait_gone() {
  local name="$1" limit="${2:-10}" i
  for i in $(seq 1 $((limit * 10))); do
    if ! xwininfo -root -children 2>/dev/null | grep -F "\"$name\"" | awk '{print $1}' |
      while read -r id; do xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo up; done | grep -q up; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

ksr_start
ksr_main_window || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }

# "Загр" (Label13 at (171, 293) in the panel), then the second menu item by keyboard.
xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 293 + 6)) click 1
sleep 0.5
xdotool key Down Down Return
if DLG=$(wait_window "Открыть" 10); then
  pass "Загрузить плейлист opens the file dialog"
  xdotool mousemove $((X + 24 + 171 + 20)) $((Y + 169 + 200))  # off the dialog's completer
  type_line "$LIST_IN"
  wait_gone "Открыть" 10 || { xdotool key Return; wait_gone "Открыть" 5; } || fail "the load dialog did not close"
else
  fail "no load dialog"
fi
sleep 0.5

# Press on entry B (row 1) and drag it 30 pixels down: two rows, so it lands at index 3.
xdotool mousemove $LX $((LY + 13 + 6)) mousedown 1
for s in 1 2 3 4 5 6; do xdotool mousemove $LX $((LY + 13 + 6 + 5 * s)); sleep 0.05; done
xdotool mouseup 1
sleep 0.3

# "Сохр" (Label12 at (123, 293) in the panel): the save dialog, a name without the extension.
xdotool mousemove $((X + 24 + 123 + 20)) $((Y + 169 + 293 + 6)) click 1
if wait_window "Сохранить как" 10 >/dev/null; then
  pass "Сохр opens the save dialog"
  type_line "$E2E_TMP/saved"
  wait_gone "Сохранить как" 10 || { xdotool key Return; wait_gone "Сохранить как" 5; } || fail "the save dialog did not close"
else
  fail "no save dialog"
fi

for i in $(seq 1 50); do [ -e "$E2E_TMP/saved.pls" ] && break; sleep 0.1; done
EXPECTED="$(printf '/music/A.mp3\r\n/music/C.mp3\r\n/music/D.mp3\r\n/music/B.mp3\r\n/music/E.mp3\r\n' | od -An -tx1 | tr -s ' \n' ' ')"
if [ -e "$E2E_TMP/saved.pls" ]; then
  check_eq "$(od -An -tx1 "$E2E_TMP/saved.pls" | tr -s ' \n' ' ')" "$EXPECTED" "saved.pls holds the dragged order with CR LF"
else
  fail "saved.pls was not written ($(ls "$E2E_TMP"))"
fi
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "0" "no report"

xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 10 || fail "the program did not end"
finish
