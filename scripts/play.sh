#!/usr/bin/env bash
# Builds the game and starts it on the bundled data set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/release" --target duskhallow
cd "$root/build/release/bin"
exec ./duskhallow "$@"
