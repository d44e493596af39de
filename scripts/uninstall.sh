#!/usr/bin/env bash
# Removes what `cmake --install` put under its prefix, as listed in the build
# folder's install_manifest.txt, then the game's data folders left empty.
#   scripts/uninstall.sh [BUILD_DIR]     (default build/release)
# Run it with sudo when the prefix needs it, as the install did.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] || { echo "no $manifest: nothing was installed from $build" >&2; exit 1; }
while IFS= read -r f || [ -n "$f" ]; do
  [ -n "$f" ] || continue
  rm -f -- "$f"
  d="$(dirname -- "$f")"
  # The game's own folders go when empty; shared ones (bin, icons, ...) stay.
  while [ "$(basename -- "$d")" != "share" ] && [[ "$d" == */share/duskhallow* ]]; do
    rmdir -- "$d" 2>/dev/null || break
    d="$(dirname -- "$d")"
  done
done < "$manifest"
echo "removed the files listed in $manifest"
