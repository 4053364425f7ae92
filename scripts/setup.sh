#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ksr3.1 need.
# Does nothing when all is there; names what is missing when it cannot install.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb-shape0-dev qt6-svg-dev libxcb1-dev libfontconfig-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # translations: lupdate and lrelease, and Qt's CMake functions for them
  qt6-l10n-tools qt6-tools-dev
  # tags of media files
  libtag1-dev
  # fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # run: the media engine, its decoders, MIDI through a General MIDI soundfont, sound output
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio gstreamer1.0-tools
  gstreamer1.0-alsa gstreamer1.0-pipewire
  timgm6mb-soundfont fonts-dejavu-core fonts-liberation qt6-translations-l10n
  # tests: a private sound server, a real X server driven from outside, pictures, peers
  pulseaudio pulseaudio-utils xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
  gstreamer1.0-plugins-base-apps
  # tests: a real window manager, for what minimising, restoring and moving do; a compositing one
  openbox xcompmgr
  # tests: a compositor that ignores the X shape (weston, headless, with XWayland)
  weston xwayland
  # tests: encoders whose files the readers must take (LAME tags, ADPCM, GSM, A-law wav)
  lame sox libsox-fmt-base
  # tests of the desktop: a private session bus, media-control clients, the install's validators
  dbus-daemon playerctl desktop-file-utils appstream dpkg-dev
  # tests of the package: Debian's checker, and the man page rendered
  lintian man-db groff-base
  # tests of what screen readers meet: the accessibility bus and its Python client
  at-spi2-core python3-pyatspi
  # benchmarks: the floor's own picture output
  gstreamer1.0-x
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "ksr3.1 set-up: these Debian packages are missing:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root, for example:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "ksr3.1 set-up: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -q --no-install-recommends "${missing[@]}"
