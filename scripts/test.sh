#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh             plain build in build/test
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build/asan
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

# The tests that start the game or the real devices draw offscreen and play
# silent, display or not (each sets this too; here it is said once for all).
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

dir="$root/build/test"
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build/asan"
  extra=(-DDUSK_SANITIZE=ON)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUSK_WERROR=ON "${extra[@]}"
cmake --build "$dir"
jobs="$(nproc 2>/dev/null || echo 4)"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
# CTest runs one test per process; once more all of them in one process, in
# a shuffled order, so that a test leaving a global behind for the next one
# fails here. The seed is fixed so that a run is repeatable; DUSK_SHUFFLE_SEED
# picks another (0: from the clock).
"$dir/bin/dusk_tests" --gtest_shuffle --gtest_random_seed="${DUSK_SHUFFLE_SEED:-11}" --gtest_brief=1
