#!/usr/bin/env bash
# An install into a temporary prefix (and into a staging folder through DESTDIR), checked as a
# packager and a user would: the files, desktop-file-validate, appstreamcli validate, the man page
# rendered, the installed program started from another folder shows its skinned window and plays
# through its engine's module; then the .deb that cpack makes, checked by lintian.
set -u
. "$(dirname "$0")/lib.sh"
: "${KSR_BUILD:?set KSR_BUILD to the build folder}"
KSR_BIN=/nonexistent ksr_e2e_init || exit 1
PREFIX="$E2E_TMP/prefix"
cmake --install "$KSR_BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 || { fail "cmake --install"; cat "$E2E_TMP/install.log"; }

ID=org.ksr3_1.ksr
MODULE_DIR=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$KSR_BUILD/CMakeCache.txt")/ksr3.1/engine
expected=(
  bin/ksr
  "$MODULE_DIR/ksr_media.so"
  share/ksr3.1/Bin/skins/skins.txt
  share/applications/$ID.desktop
  share/metainfo/$ID.metainfo.xml
  share/icons/hicolor/scalable/apps/$ID.svg
  share/man/man1/ksr.1.gz
  share/doc/ksr3.1/copyright
  share/doc/ksr3.1/changelog.Debian.gz
)
for s in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${s}x${s}/apps/$ID.png"); done
for f in "${expected[@]}"; do [ -s "$PREFIX/$f" ] && pass "installs $f" || fail "missing $f"; done
for s in 16 48 256; do
  check_eq "$(identify -format '%wx%h' "$PREFIX/share/icons/hicolor/${s}x${s}/apps/$ID.png" 2>&1)" "${s}x${s}" "the ${s} px icon is ${s} px"
done
check_eq "$(find "$PREFIX/bin" -type f | wc -l)" 1 "only the player goes into bin"
check_eq "$(find "$PREFIX/$MODULE_DIR" -type f | wc -l)" 1 "only the engine's module goes into $MODULE_DIR"
while read -r skin; do
  skin=${skin%$'\r'}
  [ -n "$skin" ] || continue
  [ -s "$PREFIX/share/ksr3.1/Bin/skins/$skin/fon.bmp" ] || ls "$PREFIX/share/ksr3.1/Bin/skins/$skin/"*.bmp >/dev/null 2>&1 \
    && pass "skin $skin installed" || fail "skin $skin has no bitmaps"
done <"$PREFIX/share/ksr3.1/Bin/skins/skins.txt"

D="$PREFIX/share/applications/$ID.desktop"
desktop-file-validate "$D" >"$E2E_TMP/dfv" 2>&1 && [ ! -s "$E2E_TMP/dfv" ] && pass "desktop-file-validate" || fail "desktop-file-validate: $(cat "$E2E_TMP/dfv")"
check_eq "$(sed -n 's/^Exec=//p' "$D")" "ksr %U" "Exec takes URIs"
# Every type the player plays by content, and the list files it reads.
MIME_TYPES="audio/mpeg;audio/x-wav;audio/x-ms-wma;video/x-ms-wmv;video/x-ms-asf;audio/midi;audio/x-midi;audio/flac;audio/x-flac;audio/ogg;audio/x-vorbis+ogg;audio/x-opus+ogg;audio/mp4;audio/x-m4a;audio/aac;audio/x-aiff;video/mp4;video/x-matroska;video/webm;video/x-msvideo;audio/x-mpegurl;application/vnd.apple.mpegurl;application/xspf+xml;audio/x-scpls;"
check_eq "$(sed -n 's/^MimeType=//p' "$D")" "$MIME_TYPES" "MimeType"
check_eq "$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1;/p' "$PREFIX/share/metainfo/$ID.metainfo.xml" | tr -d '\n')" \
  "$MIME_TYPES" "the metainfo provides the desktop entry's types"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$E2E_TMP/asv" 2>&1 && pass "appstreamcli validate" \
  || fail "appstreamcli validate: $(cat "$E2E_TMP/asv")"

# The man page renders without a warning and names every option the program's --help lists.
MANWIDTH=80 man --warnings -E UTF-8 -l "$PREFIX/share/man/man1/ksr.1.gz" >"$E2E_TMP/man.txt" 2>"$E2E_TMP/man.err" \
  && [ ! -s "$E2E_TMP/man.err" ] && pass "man -l renders ksr.1" || fail "man -l: $(cat "$E2E_TMP/man.err")"
grep -q '^NAME' "$E2E_TMP/man.txt" && grep -q 'ksr - ' "$E2E_TMP/man.txt" && pass "the man page's NAME line" \
  || fail "no NAME line: $(head -5 "$E2E_TMP/man.txt")"
options=$(QT_QPA_PLATFORM=offscreen "$PREFIX/bin/ksr" --help | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for o in $options; do
  grep -q -- "$o" "$E2E_TMP/man.txt" && pass "the man page tells $o" || fail "the man page lacks $o"
done
check_eq "$(sed -n 's/^\(Upstream-Name\|Format\): //p' "$PREFIX/share/doc/ksr3.1/copyright" | tr '\n' ' ')" \
  "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/ ksr3.1 " "the copyright file is machine-readable"

# DESTDIR stages the same tree under another root.
DESTDIR="$E2E_TMP/stage" cmake --install "$KSR_BUILD" --prefix /opt/ksr >/dev/null 2>&1
[ -x "$E2E_TMP/stage/opt/ksr/bin/ksr" ] && [ -s "$E2E_TMP/stage/opt/ksr/share/applications/$ID.desktop" ] \
  && pass "DESTDIR stages the install" || fail "DESTDIR"

# The installed program, moved with its prefix and started from another folder, finds its skins
# and its engine's module: the file it is given is heard.
e2e_sound_start || fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse/log")"
make_tone "$E2E_TMP/tone.wav" 440 30
mv "$PREFIX" "$E2E_TMP/moved"
mkdir -p "$E2E_TMP/elsewhere"
cd "$E2E_TMP/elsewhere"
KSR_BIN="$E2E_TMP/moved/bin/ksr"
ksr_start "$E2E_TMP/tone.wav"
cd - >/dev/null
WIN=$(wait_window "tone.wav - KSR3.1" 15) && pass "the installed program shows its window" || fail "no window: $(cat "$E2E_TMP/ksr.err")"
wait_for 440 && pass "the installed program plays (heard $HZ Hz)" || fail "nothing heard ($HZ Hz at $RMS): $(cat "$E2E_TMP/ksr.err")"
grep -qF " $E2E_TMP/moved/$MODULE_DIR/ksr_media.so" "/proc/$KSR_PID/maps" && pass "from the moved prefix's module" \
  || fail "the moved module is not mapped: $(grep ksr_media "/proc/$KSR_PID/maps" 2>/dev/null | head -n 1)"
check_eq "$(grep -c '^ksr3.1: \|^media engine: ' "$E2E_TMP/ksr.err")" 0 "no report: the skin catalogue and the module were found"
if [ -n "${WIN:-}" ]; then
  sleep 1
  # The default skin's title panel is drawn, not the bare window's colour key.
  read -r X Y < <(window_pos "$WIN")
  colour=$(import -window root -crop 1x1+$((X + 24 + 150))+$((Y + 16 + 40)) -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}')
  [ -n "$colour" ] && [ "$colour" != "#800000" ] && pass "the skin is drawn ($colour)" || fail "title panel colour '$colour'"
fi
kill "$KSR_PID"; wait_exit "$KSR_PID" 10

# The package.
PKG="$E2E_TMP/pkg"
(cd "$KSR_BUILD" && cpack -G DEB -B "$PKG" >"$E2E_TMP/cpack.log" 2>&1) || { fail "cpack"; tail -20 "$E2E_TMP/cpack.log"; }
DEB=$(ls "$PKG"/*.deb 2>/dev/null | head -n 1)
if [ -n "$DEB" ]; then
  pass "cpack -G DEB makes $(basename "$DEB")"
  contents=$(dpkg-deb -c "$DEB")
  for f in ./usr/bin/ksr "./usr/$MODULE_DIR/ksr_media.so" ./usr/share/applications/$ID.desktop ./usr/share/metainfo/$ID.metainfo.xml \
           ./usr/share/icons/hicolor/48x48/apps/$ID.png ./usr/share/ksr3.1/Bin/skins/skins.txt; do
    grep -q " $f\$" <<<"$contents" && pass "the package holds $f" || fail "the package lacks $f"
  done
  # Debian's own checker: no error, no warning; nothing of its hardening checks either.
  lintian --fail-on error,warning --info "$DEB" >"$E2E_TMP/lintian" 2>&1 && pass "lintian: no errors or warnings" \
    || fail "lintian: $(grep -v '^N:\|root privileges' "$E2E_TMP/lintian")"
  check_eq "$(grep 'hardening-' "$E2E_TMP/lintian" | tr '\n' ' ')" "" "lintian finds the binaries hardened (bindnow, fortify)"
  check_eq "$(dpkg-deb -f "$DEB" Maintainer)" "$(sed -n 's/^KSR_PACKAGE_MAINTAINER:STRING=//p' "$KSR_BUILD/CMakeCache.txt")" \
    "the maintainer is the build's"
  # A private module needs no ldconfig, and nothing else asks for a maintainer script.
  check_eq "$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | grep -c 'postinst\|postrm\|preinst\|prerm')" 0 "no maintainer scripts"
  mkdir -p "$E2E_TMP/deb" && dpkg-deb -x "$DEB" "$E2E_TMP/deb"
  for f in usr/bin/ksr "usr/$MODULE_DIR/ksr_media.so"; do
    readelf -S "$E2E_TMP/deb/$f" | grep -q '\.debug_info\|\.symtab' && fail "$f carries debugging data" || pass "$f is stripped"
  done
  deps=$(dpkg-deb -f "$DEB" Depends)
  for d in libqt6widgets6 libqt6dbus6 qt6-qpa-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav libgstreamer1.0-0; do
    grep -q "$d" <<<"$deps" && pass "Depends on $d" || fail "Depends lacks $d: $deps"
  done
else
  fail "no .deb"
fi

finish
