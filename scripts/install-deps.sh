#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Safe to run again: packages already present are not fetched a second time.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml-dev libzip-dev libtinyobjloader-dev libstb-dev
  zlib1g-dev
  # The real devices: window and input, sound, OpenGL, text, Ogg video.
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libfreetype-dev fonts-dejavu-core
  # Letters the game's faces lack (a player's name in Chinese, an emoji): small
  # fallback faces the text device looks for.
  fonts-wqy-microhei fonts-symbola
  # The size an X window really has (full screen without a window manager).
  libx11-dev
  libtheora-dev libogg-dev libvorbis-dev
  # Drawing the art sets' SVG into textures (tools/make_art.py) and the icons.
  librsvg2-bin
  # Checking the installed desktop entry and metainfo (Tests/App/game_installs.sh).
  desktop-file-utils appstream
  # Drawing without a display (CI, the screenshot tests): SDL's offscreen
  # driver makes its OpenGL context through EGL on Mesa's software renderer.
  libgl1-mesa-dri libegl1 libegl-mesa0
  # The fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizers' runtimes.
  clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
