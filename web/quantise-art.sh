#!/usr/bin/env bash
# Copies assets/ into OUT for the browser build with each PNG palette-quantised by pngquant
# where that makes it smaller: the art is flat colours and soft gradients, which 256 dithered
# colours keep. pngquant's own --quality floor refuses a picture it cannot keep (the original
# is copied then); the browser test bounds the pixel difference of every quantised file.
#   web/quantise-art.sh ASSETS OUT
set -euo pipefail
src=$1 out=$2
rm -rf "$out"
cp -a "$src" "$out"
kept=0 quantised=0
while IFS= read -r -d '' png; do
  tmp="$png.q"
  if pngquant --quality=85-100 --speed 1 --strip --force --output "$tmp" -- "$png" 2>/dev/null &&
     [ "$(stat -c%s "$tmp")" -lt "$(stat -c%s "$png")" ]; then
    mv "$tmp" "$png"
    quantised=$((quantised + 1))
  else
    rm -f "$tmp"
    kept=$((kept + 1))
  fi
done < <(find "$out" -name '*.png' -print0 | sort -z)
echo "quantise-art: $quantised quantised, $kept kept as they were"
