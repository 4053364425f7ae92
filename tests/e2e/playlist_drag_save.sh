#!/usr/bin/env bash
# The real program under a real X server: a playlist loaded through "Загр" and the load menu, an
# entry dragged with real mouse events, the playlist saved through "Сохр"; then the file's bytes.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1

LIST_IN="$E2E_TMP/in.pls"
printf '/music/A.mp3\r\n/music/B.mp3\r\n/music/C.mp3\r\n/music/D.mp3\r\n/music/E.mp3\r\n' >"$LIST_IN"

ksr_start
ksr_main_window || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }

ksr_load_list "$LIST_IN" && pass "Загрузить плейлист opens the file dialog" || fail "the list did not load"

# Press on entry B (row 1) and drag it 30 pixels down: two rows, so it lands at index 3.
xdotool mousemove $LX $((LY + 13 + 6)) mousedown 1
for s in 1 2 3 4 5 6; do xdotool mousemove $LX $((LY + 13 + 6 + 5 * s)); sleep 0.05; done
xdotool mouseup 1

# "Сохр" (Label12 at (123, 293) in the panel): the save dialog, a name without the extension.
# On a loaded machine a click that comes while the load dialog is still going away can be lost:
# it is given again (a dialog already up is modal, so a second click opens no second one).
DLG=""
for try in 1 2 3; do
  xdotool mousemove $((X + 24 + 123 + 20)) $((Y + 169 + 293 + 6)) click 1
  DLG=$(wait_window "Сохранить как" 10) && break
done
if [ -n "$DLG" ]; then
  pass "Сохр opens the save dialog"
  dialog_enter "$DLG" "$E2E_TMP/saved" || fail "the save dialog did not take the name"
else
  fail "no save dialog"
fi

wait_until 30 test -e "$E2E_TMP/saved.pls"
EXPECTED="$(printf '/music/A.mp3\r\n/music/C.mp3\r\n/music/D.mp3\r\n/music/B.mp3\r\n/music/E.mp3\r\n' | od -An -tx1 | tr -s ' \n' ' ')"
if [ -e "$E2E_TMP/saved.pls" ]; then
  check_eq "$(od -An -tx1 "$E2E_TMP/saved.pls" | tr -s ' \n' ' ')" "$EXPECTED" "saved.pls holds the dragged order with CR LF"
else
  fail "saved.pls was not written ($(ls "$E2E_TMP"))"
fi
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" "0" "no report"

xdotool mousemove $((X + 24 + 264 + 8)) $((Y + 16 + 8)) click 1
wait_exit "$KSR_PID" 30 || fail "the program did not end"
finish
