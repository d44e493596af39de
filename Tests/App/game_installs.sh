#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix:
#  1. the game, its data, the desktop entry (naming the installed
#     executable), the metainfo and the icons land where the desktop looks,
#     and the two files pass Debian's validators when those are installed;
#  2. the installed game, started from another folder, finds its data under
#     share/ and closes itself after a few frames with exit code 0, also
#     once the whole prefix has been moved elsewhere;
#  3. scripts/uninstall.sh removes every installed file and the game's data
#     folders.
# Usage: game_installs.sh <build folder> <source folder>
set -u
build="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
id=org.duskhallow.Duskhallow

# The scratch install must not change the build folder's manifest.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$work/manifest.keep"
restore_manifest() { if [ -f "$work/manifest.keep" ]; then cp "$work/manifest.keep" "$manifest"; else rm -f "$manifest"; fi; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
cp "$manifest" "$work/manifest"
restore_manifest

# 1. Where the files went.
for f in bin/duskhallow share/duskhallow/DataLoc/config.xml share/duskhallow/Data/Levels/Levels.xml \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$prefix/$f" ] || fail "no $f under the prefix"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header's width, bytes 16..19.
  w=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  [ "$w" -eq "$size" ] || fail "the ${size}x${size} icon is $w pixels wide"
done
grep -qx "Exec=$prefix/bin/duskhallow" "$prefix/share/applications/$id.desktop" \
  || fail "the desktop entry does not start the installed game: $(grep Exec "$prefix/share/applications/$id.desktop")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 \
    || { cat "$work/as.log"; fail "appstreamcli validate"; }
fi

# 2. The installed game runs, here and moved.
run() { # prefix
  mkdir -p "$work/elsewhere"
  local user="$work/data/Brevane Entertainment/Duskhallow"
  rm -rf "$work/data"
  (cd "$work/elsewhere" && XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
     DUSKHALLOW_EXIT_AFTER_FRAMES=20 timeout -s TERM 60 "$1/bin/duskhallow" >"$work/run.log" 2>&1)
  local rc=$?
  [ $rc -eq 0 ] || { cat "$work/run.log"; fail "the game under $1 ended with code $rc"; }
  grep -qF "Start game [OK]." "$user/log.html" || fail "the game under $1 did not reach its main loop"
}
run "$prefix"
mv "$prefix" "$work/moved"
run "$work/moved"
mv "$work/moved" "$prefix"

# 3. Uninstall from the scratch install's manifest.
mkdir -p "$work/build"
cp "$work/manifest" "$work/build/install_manifest.txt"
bash "$src/scripts/uninstall.sh" "$work/build" >/dev/null || fail "uninstall.sh failed"
left="$(find "$prefix" -type f)"
[ -z "$left" ] || fail "files left after uninstalling: $(echo "$left" | head -5)"
[ ! -e "$prefix/share/duskhallow" ] || fail "the data folder is left after uninstalling"

echo "installs the game, data, desktop entry, metainfo and icons; the installed game runs, also moved; uninstalls"
