#!/usr/bin/env bash
# The game and the engine services above the devices never include SDL,
# OpenGL or operating-system window headers: only Engine/Device may.
set -u
root="$1"
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|epoxy|X11/|windows\.h)' \
  "$root/Include" "$root/Source" "$root/Engine" --include='*.h' --include='*.cpp' \
  | grep -v "^$root/Engine/Device/" || true)
if [ -n "$hits" ]; then
  echo "device headers outside Engine/Device:"
  echo "$hits"
  exit 1
fi
echo "layers ok"
