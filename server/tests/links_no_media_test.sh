#!/bin/sh
# The rank server runs on machines with no display or sound: its binary must load none of the
# media stack (the replays run on the engine's null backends).
set -eu
bin=$1
libs=$(ldd "$bin")
echo "$libs"
bad=$(printf '%s\n' "$libs" | grep -Ei 'libSDL2|libGL|libEGL|libfontconfig|libfreetype|libpng|libcurl|libwayland|libX11' || true)
if [ -n "$bad" ]; then
  echo "orbitleap-server loads media libraries:"
  echo "$bad"
  exit 1
fi
echo "no media libraries in $(printf '%s\n' "$libs" | wc -l) loaded"
