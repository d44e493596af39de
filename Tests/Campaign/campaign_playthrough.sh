#!/usr/bin/env bash
# The whole campaign played by the headless player (dusk_campaign).
#   campaign_playthrough.sh SOURCE_DIR PLAYER NIGHTS [OPTIMISED_BUILD_DIR]
#
# 75 nights are about 1.3 million frames. An optimised player takes about two
# minutes for them; an unoptimised (Debug) one would take over twenty. So
# when a fourth argument is given, the player is first built optimised in
# that folder (a build tree of its own, kept between runs, so only the first
# run compiles) and that one plays; otherwise PLAYER plays as it is.
set -euo pipefail
source_dir="$1"
player="$2"
nights="$3"
opt_dir="${4:-}"

if [ -n "$opt_dir" ]; then
  jobs="$(nproc 2>/dev/null || echo 4)"
  cmake -S "$source_dir" -B "$opt_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDUSK_BENCH=OFF -DDUSK_SANITIZE=OFF > "$opt_dir.configure.log" 2>&1 ||
    { cat "$opt_dir.configure.log"; exit 1; }
  cmake --build "$opt_dir" --target dusk_campaign -j "$jobs" > "$opt_dir.build.log" 2>&1 ||
    { tail -50 "$opt_dir.build.log"; exit 1; }
  player="$opt_dir/bin/dusk_campaign"
fi
exec "$player" --nights "$nights" --quiet
