#!/usr/bin/env bash
# A video given as the file manager gives it plays its picture in the video panel, shown for it,
# without a Play: on the first launch's command line, then handed over by a second launch. The
# picture is looked at on the screen: each video is one known colour. Last, with the panel hidden
# by its toggle, one asked for through MPRIS OpenUri shows the panel again.
set -u
. "$(dirname "$0")/lib.sh"
ksr_e2e_init || exit 1
e2e_sound_start || { fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"; finish; exit 1; }
PICTURE_CHECK="${PICTURE_CHECK:?set PICTURE_CHECK to the built picture_check}"

M="$E2E_TMP/media"
mkdir -p "$M"
video() {  # file RRGGBB: 320 x 240, 30 s of one colour over a tone
  gst-launch-1.0 -q videotestsrc pattern=solid-color foreground-color=0xff$2 num-buffers=750 \
    ! video/x-raw,width=320,height=240,framerate=25/1 ! videoconvert ! avenc_wmv2 ! identity single-segment=true \
    ! asfmux name=mux ! filesink location="$1" \
    audiotestsrc freq=440 volume=0.5 samplesperbuffer=441 num-buffers=3000 ! audio/x-raw,rate=44100,channels=2 \
    ! audioconvert ! avenc_wmav2 ! mux. >/dev/null
}
video "$M/blue.wmv" 20a0f0 || fail "could not make blue.wmv"
video "$M/red.wmv" e03020 || fail "could not make red.wmv"
video "$M/green.wmv" 30c050 || fail "could not make green.wmv"

# Whether most of the display area shows that colour: Panel12 (265 x 265 at (8, 11) in the video
# panel, which lies at (305, 16) in the window) holds the picture fitted to 278 x 209 at its top.
panel_shows() {  # RRGGBB
  local n
  import -window root "$E2E_TMP/shot.png" 2>/dev/null || return 1
  n=$("$PICTURE_CHECK" near "$E2E_TMP/shot.png" $((X + 313)) $((Y + 27)) 265 200 "$1")
  SHOWN=$n
  [ "${n:-0}" -ge $((265 * 200 * 9 / 10)) ]
}

ksr_start "$M/blue.wmv"
# Named after its track from the first tick on; shown with its outline.
WIN=$(wait_window "blue.wmv - KSR3.1" 60) && wait_until 30 shaped "$WIN" ||
  { fail "no main window: $(cat "$E2E_TMP/ksr.err")"; finish; exit 1; }
read -r X Y < <(window_pos "$WIN")
if wait_until 30 panel_shows 20a0f0; then pass "a video on the command line shows in the video panel"
else fail "the command line's video: $SHOWN blue pixels in the panel; $(cat "$E2E_TMP/ksr.err")"; fi

"$KSR_BIN" "$M/red.wmv" >"$E2E_TMP/o2" 2>"$E2E_TMP/e2"; rc=$?
[ "$rc" -eq 0 ] && [ ! -s "$E2E_TMP/e2" ] || fail "second launch with red.wmv: rc $rc, $(cat "$E2E_TMP/e2")"
if wait_until 30 panel_shows e03020; then pass "a video handed over by a second launch shows in the video panel"
else fail "the handed-over video: $SHOWN red pixels in the panel; $(cat "$E2E_TMP/ksr.err")"; fi

# The toggle "V+" (SpeedButton6, at (260, 136) in the title panel, which lies at (24, 16)) hides it.
xdotool mousemove $((X + 24 + 260 + 8)) $((Y + 16 + 136 + 6)) click 1 mousemove 0 0
wait_until 30 not panel_shows e03020 || fail "the toggle did not hide the panel"
gdbus call --session -d org.mpris.MediaPlayer2.ksr3_1 -o /org/mpris/MediaPlayer2 \
  -m org.mpris.MediaPlayer2.Player.OpenUri "file://$M/green.wmv" >/dev/null || fail "OpenUri was refused"
if wait_until 30 panel_shows 30c050; then pass "a video asked for through OpenUri shows the hidden panel again"
else fail "the OpenUri video: $SHOWN green pixels in the panel; $(cat "$E2E_TMP/ksr.err")"; fi
check_eq "$(grep -c '^ksr3.1: ' "$E2E_TMP/ksr.err")" 0 "the player reports nothing"

kill "$KSR_PID" 2>/dev/null
wait_exit "$KSR_PID" 10 || fail "the program did not end"
finish
