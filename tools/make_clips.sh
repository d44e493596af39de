#!/usr/bin/env bash
# Builds tools/make_clip.cpp and writes the two clips of the data set (the
# intro film, also the cinema's, and the end-game film) and the intro-length clip the tests use
# for the subtitle timings. Run from anywhere; needs libtheora-dev, libogg-dev, libstb-dev
# and librsvg2-bin.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
video="$here/../GameData/DataLoc/Video"
tool="$(mktemp -d)/make_clip"
trap 'rm -rf "$(dirname "$tool")"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tool" "$here/make_clip.cpp" $(pkg-config --cflags --libs theoraenc ogg)
mkdir -p "$video"
# The intro film, which the cinema plays too: as long as its subtitles run,
# a still scene for each part of the story they tell (tools/clips), drawn
# with rsvg-convert.
scenes="$(dirname "$tool")/scenes"
python3 "$here/clips/intro_scenes.py" "$scenes"
for svg in "$scenes"/*.svg; do rsvg-convert -w 256 -h 144 -o "${svg%.svg}.png" "$svg"; done
sed -i 's/\.svg$/.png/' "$scenes/scenes.txt"
"$tool" "$video/Rolik_Gloamrise.ogv" 133 4 --scenes "$scenes/scenes.txt"
"$tool" "$video/dhw_R02.ogv" 3 8 160
mkdir -p "$here/../Tests/Logic/Data"
"$tool" "$here/../Tests/Logic/Data/Rolik_long.ogv" 135 1 60
ls -l "$video" "$here/../Tests/Logic/Data"
