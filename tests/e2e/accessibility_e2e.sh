#!/usr/bin/env bash
# The player as a screen reader meets it: AT-SPI on the private session's own accessibility bus,
# the tree's roles, names and values, actions and values set through it, heard through the private
# sound server; nothing hidden in the window is in the tree.
set -u
. "$(dirname "$0")/lib.sh"
PROBE="$(dirname "$0")/atspi_probe.py"
# Debian's own interpreter, where its AT-SPI bindings are.
probe() { /usr/bin/python3 "$PROBE" "$@"; }
ksr_e2e_init || exit 1
e2e_sound_start || { fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"; finish; exit 1; }
ksr_e2e_atspi || { fail "no accessibility bus: $(cat "$E2E_TMP/atspi.log")"; finish; exit 1; }

M="$E2E_TMP/Музыка"
mkdir -p "$M"
make_two_tones "$M/две ноты.wav" 440 8 880 12 || { fail "no test media"; finish; exit 1; }

ksr_start "$M/две ноты.wav"
WIN=$(wait_window "две ноты.wav - KSR3.1" 15) || { fail "player window did not show"; cat "$E2E_TMP/ksr.err"; finish; exit 1; }
# The player starts what it was given; the test starts from silence.
probe press "Стоп" 2>"$E2E_TMP/probe.err" || fail "Press on Стоп: $(cat "$E2E_TMP/probe.err")"
wait_for 0 || fail "Стоп left sound playing ($HZ Hz at $RMS)"
sleep 0.5
shot() { import -window "$WIN" "$E2E_TMP/$1.png"; }
shot before

tree() { probe tree 2>>"$E2E_TMP/probe.err"; }
TREE="$(tree)"
# What follows looks for things missing from the tree: it must be the player's tree first.
if ! grep -q '^0|application|' <<<"$TREE" || [ "$(wc -l <<<"$TREE")" -lt 10 ]; then
  fail "no tree of the player: $TREE $(cat "$E2E_TMP/probe.err")"; finish; exit 1
fi
has() { grep -qxF -- "$1" <<<"$TREE"; }
has_like() { grep -qE -- "$1" <<<"$TREE"; }
# depth|role|name|description|value|states
for node in "push button|Воспроизвести|Пробел" "push button|Стоп|" "push button|Пауза|Пробел" \
  "push button|Назад|←" "push button|Вперед|→" "push button|В начало|Home" "push button|В конец|End" \
  "push button|Открыть файл|Ctrl+O" "push button|Закрыть|" "push button|Свернуть|" "push button|О программе|" \
  "push button|Панель скинов и папок|" "push button|Панель плейлиста|" "push button|Панель видео|" \
  "push button|Удалить|Delete" "push button|Очистить|" "push button|Сохранить|" "push button|Загрузить|" \
  "label|00 : 00|" "label|00 : 20|" "label|две ноты.wav|"; do
  if grep -qE "^[0-9]+\|$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$node")\|" <<<"$TREE"; then pass "exposed: $node"; else fail "not exposed: $node"; fi
done
if has_like '^[0-9]+\|slider\|Громкость\|\|\[100 0 100 1\.66667\]\|'; then pass "volume is a slider 0..100, at full"
else fail "volume: $(grep Громкость <<<"$TREE")"; fi
if has_like '^[0-9]+\|slider\|Позиция\|\|\[0 0 20(\.[0-9]+)? 5\]\|'; then pass "seek bar is a slider over the track's 20 s"
else fail "seek bar: $(grep Позиция <<<"$TREE")"; fi
if has_like '^[0-9]+\|list\|' && has_like '^[0-9]+\|list item\|две ноты\.wav\|1 из 1\|'; then pass "the playlist is a list of the shown names with their places"
else fail "playlist: $(grep -E 'list' <<<"$TREE")"; fi
# Hidden: the path list, the side panel's lists and pages, the never shown labels, decoration.
for hidden in "$E2E_TMP" "Скины" "Плейлист|" "выделен7" "невыд6" "сейчас" "всего" "Time" "Mode" "Memo1" \
  "|filler|" "|image|" "|page tab|" "|combo box|"; do
  if grep -qF -- "$hidden" <<<"$TREE"; then fail "exposed though hidden: $hidden: $(grep -F -- "$hidden" <<<"$TREE" | head -3)"
  else pass "not exposed: $hidden"; fi
done
if grep -vq '|showing' <<<"$(sed 1d <<<"$TREE")"; then fail "nodes not showing: $(grep -v '|showing' <<<"$TREE" | head -5)"
else pass "every node in the tree is shown"; fi

# Tab and Shift+Tab from the playlist, which has the focus at start, with real key events; the
# window shows a mark only from the first key on, and only around the focused control.
shot untouched
# The box around what differs between two shots ($3: only within this part of them).
changed() {
  convert "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" ${3:+-crop $3 +repage} -compose difference -composite -threshold 0 \
    -trim -format '%wx%h%O' info: 2>/dev/null
}
# The focused control; a row of the list says it is current even while the list is not focused.
focused() { probe focused | grep -v '^list item|' | sed -n 1p; }
check_eq "$(focused)" "list|" "the playlist has the focus at start"
check_eq "$(changed before untouched)" "1x1-1-1" "the window looks the same until a key is pressed"
xdotool key Tab; sleep 0.5
check_eq "$(focused)" "push button|Открыть файл" "Tab moves on to Открыть файл"
shot tab
# Открыть файл lies at (235, 267) in the playlist panel, which lies at (24, 169): the mark is a
# pixel round its 45x43, looked at with one more pixel round it. (The list, left, shows its
# selection as unfocused now, as every list does.)
check_eq "$(changed before tab 49x47+257+434)" "47x45+1+1" "the mark frames Открыть файл"
check_eq "$(changed before tab 663x160+0+0)" "1x1-1-1" "the title panel and transport are as they were"
xdotool key shift+Tab shift+Tab; sleep 0.5
check_eq "$(focused)" "push button|Закрыть" "Shift+Tab twice goes back past the playlist to Закрыть"
xdotool key Tab; sleep 0.3
probe press "Воспроизвести" 2>"$E2E_TMP/probe.err" || fail "Press: $(cat "$E2E_TMP/probe.err")"
if wait_for 440; then pass "Press on Воспроизвести plays (heard $HZ Hz)"; else fail "after Press heard $HZ Hz at $RMS"; fi
LOUD=$RMS

probe set "Громкость" 30 2>"$E2E_TMP/probe.err" || fail "setting the volume: $(cat "$E2E_TMP/probe.err")"
sleep 0.5
read -r HZ RMS < <(hear 0.6)
if near "$HZ" 440 && [ "$RMS" -gt 100 ] && [ "$RMS" -lt $((LOUD * 6 / 10)) ]; then pass "volume 30 heard lower ($LOUD to $RMS)"
else fail "after volume 30 heard $HZ Hz at $RMS (was $LOUD)"; fi
check_eq "$(probe value "Громкость" | cut -d' ' -f1)" "30" "the volume reads back 30"

probe set "Позиция" 12 2>"$E2E_TMP/probe.err" || fail "setting the position: $(cat "$E2E_TMP/probe.err")"
if wait_for 880; then pass "position 12 s reaches the second tone (heard $HZ Hz)"; else fail "after seeking heard $HZ Hz at $RMS"; fi
POS=$(probe value "Позиция" | cut -d' ' -f1)
if awk -v p="$POS" 'BEGIN { exit !(p >= 12 && p < 20) }'; then pass "the seek bar's value moves on ($POS)"; else fail "seek value $POS"; fi
# While it plays, the time's label and the seek bar announce their changes, each at most as
# often as the window shows one: a second's time, a pixel's move.
probe events 3 >"$E2E_TMP/events" 2>>"$E2E_TMP/probe.err"
times=$(grep -c '^name|label|00 : ' "$E2E_TMP/events")
moves=$(grep -c '^value|slider|Позиция$' "$E2E_TMP/events")
if [ "$times" -ge 2 ] && [ "$times" -le 4 ]; then pass "the time announced $times times in 3 s"; else fail "time announced $times times in 3 s: $(head "$E2E_TMP/events")"; fi
# The thumb moves 220 pixels over the 20 s track: 33 moves in 3 s.
if [ "$moves" -ge 10 ] && [ "$moves" -le 40 ]; then pass "the seek bar announced $moves moves in 3 s"; else fail "seek bar announced $moves moves in 3 s"; fi
TREE="$(tree)"
if has_like '^[0-9]+\|label\|00 : 1[2-9]\|'; then pass "the time label reads what the window shows"
else fail "time label: $(grep -E '\|label\|[0-9]' <<<"$TREE")"; fi

# Hidden and shown again by its button: the playlist panel leaves the tree and comes back.
probe press "Панель плейлиста"; sleep 0.5
if grep -qE '\|(list|list item)\|' <<<"$(tree)"; then fail "a collapsed playlist stays in the tree"; else pass "a collapsed playlist leaves the tree"; fi
probe press "Панель плейлиста"; sleep 0.5
if grep -qE '\|list\|' <<<"$(tree)"; then pass "the shown playlist is back"; else fail "the playlist did not come back"; fi

cp "$E2E_TMP/before.png" "${KSR_SHOTS:-/dev/null}" 2>/dev/null
probe press "Закрыть"
wait_exit "$KSR_PID" 10 || fail "Press on Закрыть did not end the program"
finish
