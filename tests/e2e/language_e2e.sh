#!/usr/bin/env bash
# One language at a time, by the locale the player starts under: the usage, reports on the
# terminal (the engine's refusal too), the window's names and hints, the about box and Qt's own
# file dialog all Russian, or all English under an English locale; and what the player leaves in
# its files the same in both.
set -u
. "$(dirname "$0")/lib.sh"
PROBE="$(dirname "$0")/atspi_probe.py"
probe() { /usr/bin/python3 "$PROBE" "$@"; }
ksr_e2e_init || exit 1
ksr_e2e_atspi || { fail "no accessibility bus: $(cat "$E2E_TMP/atspi.log")"; finish; exit 1; }

# Nothing a reader takes for media: refused in the engine's stock words.
truncate -s 1M "$E2E_TMP/zeros.mp3"
tree_has() { probe tree 2>/dev/null | grep -qF -- "$1"; }

# LANG LC_ALL LC_MESSAGES (- for unset) and the language expected.
n=0
while read -r lang all messages expected; do
  case="LANG=$lang LC_ALL=$all LC_MESSAGES=$messages"
  # Only the player's: the tools that read its windows keep the test's own locale.
  locale=(env -u LANG -u LC_ALL -u LC_MESSAGES -u LANGUAGE)
  [ "$lang" = - ] || locale+=("LANG=$lang")
  [ "$all" = - ] || locale+=("LC_ALL=$all")
  [ "$messages" = - ] || locale+=("LC_MESSAGES=$messages")
  if [ "$expected" = ru ]; then
    usage="Использование: ksr [параметры] [ФАЙЛ|ПАПКА|URI...]" nodisplay="ksr3.1: нет дисплея для окна"
    play="push button|Воспроизвести|Пробел|" hint="Воспроизвести (Пробел)" open="Открыть" about="О программе..."
    refused="ksr3.1: Не удалось определить тип потока."
  else
    usage="Usage: ksr [options] [FILE|FOLDER|URI...]" nodisplay="ksr3.1: no display to show the window on"
    play="push button|Play|Space|" hint="Play (Space)" open="Open" about="About..."
    refused="ksr3.1: Could not determine type of stream."
  fi
  check_eq "$("${locale[@]}" "$KSR_BIN" --help | head -n 1)" "$usage" "$case: --help"
  env -u DISPLAY -u WAYLAND_DISPLAY "${locale[@]}" "$KSR_BIN" --new-instance 2>"$E2E_TMP/e"
  line=$(head -n 1 "$E2E_TMP/e")
  check_eq "${line:0:${#nodisplay}}" "$nodisplay" "$case: the report on the terminal"

  n=$((n + 1))
  export XDG_CONFIG_HOME="$E2E_TMP/config-$n"
  mkdir -p "$XDG_CONFIG_HOME"
  "${locale[@]}" "$KSR_BIN" --new-instance --fresh "$E2E_TMP/zeros.mp3" >/dev/null 2>"$E2E_TMP/zeros.err" &
  KSR_PID=$!
  E2E_PIDS+=("$KSR_PID")
  # The whole line: one read may meet it half written.
  wait_until 30 grep -qxF "$refused" "$E2E_TMP/zeros.err" && pass "$case: the engine's refusal" \
    || fail "$case: the engine's refusal: $(grep -a '^ksr3.1: ' "$E2E_TMP/zeros.err")"
  kill -TERM "$KSR_PID"
  wait_exit "$KSR_PID" 30 || fail "$case: the player did not end"
  "${locale[@]}" "$KSR_BIN" --new-instance >"$E2E_TMP/ksr.out" 2>"$E2E_TMP/ksr.err" &
  KSR_PID=$!
  E2E_PIDS+=("$KSR_PID")
  ksr_main_window || { fail "$case: no main window: $(cat "$E2E_TMP/ksr.err")"; continue; }
  wait_until 30 tree_has "$play" && pass "$case: the play button's name and key" \
    || fail "$case: play button: $(probe tree 2>&1 | grep -i 'push button' | head -3)"
  # Over the play button (26, 45 in the window) its hint shows.
  xdotool mousemove $((X + 26 + 22)) $((Y + 45 + 21)) sleep 0.2 mousemove $((X + 26 + 23)) $((Y + 45 + 21))
  wait_until 30 tree_has "|$hint|" && pass "$case: the play button's hint" \
    || fail "$case: hint: $(probe tree 2>&1 | grep -i 'tip' | head -3)"
  # Qt's own file dialog, by Ctrl+O.
  keyboard_to_main && xdotool key ctrl+o
  dialog=$(wait_window "$open" 30) && pass "$case: the file dialog is \"$open\"" || fail "$case: no dialog \"$open\""
  [ -n "$dialog" ] && keyboard_to "$dialog" && xdotool key Escape && wait_until 30 not viewable "$dialog"
  # "И" in the title panel (24, 16), at (232, 0).
  xdotool mousemove $((X + 24 + 232 + 8)) $((Y + 16 + 8)) click 1
  wait_window "$about" 30 >/dev/null && pass "$case: the about box is \"$about\"" || fail "$case: no about box \"$about\""
  kill -TERM "$KSR_PID"
  wait_exit "$KSR_PID" 30 || fail "$case: the player did not end"
  check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "$case: no report"
done <<'TABLE'
ru_RU.UTF-8 - - ru
C - - ru
POSIX - - ru
de_DE.UTF-8 - - ru
en_US.UTF-8 - - en
en_GB.UTF-8 - - en
ru_RU.UTF-8 en_US.UTF-8 - en
ru_RU.UTF-8 - en_GB.UTF-8 en
en_US.UTF-8 C - ru
TABLE

# The files the player keeps are the same whatever the language (Qt keeps its dialog's sizes
# in a file of its own).
ru="$E2E_TMP/config-1" en="$E2E_TMP/config-5"
[ -n "$(find "$ru" -type f)" ] && diff -r -x QtProject.conf "$ru" "$en" >"$E2E_TMP/diff" && pass "the kept files are the same in both languages" \
  || fail "kept files: $(find "$ru" "$en" -type f) $(cat "$E2E_TMP/diff")"
finish
