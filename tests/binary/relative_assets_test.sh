#!/usr/bin/env bash
# A relative --assets folder serves every image: the start-up's backgrounds and the plane
# load, and no path names the folder twice. Usage: relative_assets_test.sh BINARY ASSETS_DIR
set -euo pipefail
bin=$(realpath "$1")
assets=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The folder under a relative name, seen from the working directory.
mkdir "$work/game"
ln -s "$assets" "$work/game/assets"
cd "$work/game"
# Past the start-up's 3.5 s into the main scene, where the plane's image loads.
"$bin" --headless --no-render --frames 400 --fixed-dt 0.0166667 --assets assets --data-dir "$work/data" \
  >"$work/stdout" 2>"$work/stderr" || { echo "exit code $?"; tail -20 "$work/stderr"; exit 1; }
grep -q "url:hero/ship_1.png" "$work/stderr" || { echo "the main scene never came"; tail -20 "$work/stderr"; exit 1; }
# The more-games list is asked of a server that is not running here; that failure is no image's.
if grep -v "moregame" "$work/stderr" | grep -E "assets/assets|Couldn't open|web error|not loaded|load-failed"; then
  echo "an image was looked for in the wrong place"
  exit 1
fi
echo ok
