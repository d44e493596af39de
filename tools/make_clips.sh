#!/usr/bin/env bash
# Builds tools/make_clip.cpp and writes the two clips of the data set (the
# intro film, also the cinema's, and the end-game film) and the intro-length clip the tests use
# for the subtitle timings. Run from anywhere; needs libtheora-dev and libogg-dev.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
video="$here/../GameData/DataLoc/Video"
tool="$(mktemp -d)/make_clip"
trap 'rm -rf "$(dirname "$tool")"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tool" "$here/make_clip.cpp" $(pkg-config --cflags --libs theoraenc ogg)
mkdir -p "$video"
# The intro film, which the cinema plays too: as long as its subtitles run.
"$tool" "$video/Rolik_Gloamrise.ogv" 133 2 0
"$tool" "$video/dhw_R02.ogv" 3 8 160
mkdir -p "$here/../Tests/Logic/Data"
"$tool" "$here/../Tests/Logic/Data/Rolik_long.ogv" 135 1 60
ls -l "$video" "$here/../Tests/Logic/Data"
