#!/usr/bin/env bash
# A relative --data-dir keeps the more-games button working: its icon is downloaded into that
# folder and no download is refused. Usage: relative_data_dir_test.sh BINARY ASSETS_DIR
set -euo pipefail
bin=$(realpath "$1")
assets=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The more-games "server" is a folder read through file://: the list and one icon.
mkdir -p "$work/server/moregame/icons" "$work/game"
cp "$assets/hero/ship_1.png" "$work/server/moregame/icons/a.png"
echo '{"all_parts":[{"url":"moregame/icons/a.png","apple_id":"42","package_name":"x.y"}]}' \
  >"$work/server/moregame/moregame.json"
cd "$work/game"
# Long enough for a few seeded games to end: the button loads at each game over.
"$bin" --headless --no-render --frames 6000 --fixed-dt 0.0166667 --seed 3 --autoplay --ads nofill \
  --assets "$assets" --data-dir run1/data --moregame-server "file://$work/server/" \
  >"$work/stdout" 2>"$work/stderr" || { echo "exit code $?"; tail -20 "$work/stderr"; exit 1; }
if grep -E "download refused|icon skipped" "$work/stderr"; then
  echo "the icon was refused"
  exit 1
fi
cmp "$work/server/moregame/icons/a.png" run1/data/moregame/icons/a.png || { echo "the icon was not stored"; exit 1; }
echo ok
