#!/usr/bin/env bash
# Regenerates every picture and sound of the game into assets/ from the sources here.
# Usage: assets-src/build-assets.sh [--keep-svg DIR]
#   --keep-svg DIR  also leave the generated SVG files in DIR for inspection.
# Needs python3 (standard library only), rsvg-convert (librsvg2-bin) and sox.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
ASSETS="$ROOT/assets"

KEEP=""
if [ "${1:-}" = "--keep-svg" ]; then
  KEEP=${2:?--keep-svg needs a folder}
fi

for tool in python3 rsvg-convert sox; do
  command -v "$tool" >/dev/null || { echo "build-assets: $tool missing (scripts/install-deps)"; exit 1; }
done

SVG=$(mktemp -d)
trap 'rm -rf "$SVG"' EXIT
export PYTHONDONTWRITEBYTECODE=1

python3 "$HERE/art/make_svgs.py" "$SVG"
count=0
while IFS=$'\t' read -r svg png width height; do
  mkdir -p "$ASSETS/$(dirname "$png")"
  rsvg-convert --width "$width" --height "$height" --format png \
    --output "$ASSETS/$png" "$SVG/$svg"
  count=$((count + 1))
done <"$SVG/manifest.tsv"
echo "build-assets: $count pictures"

"$HERE/sounds/make-sounds.sh" "$ASSETS/sounds"
echo "build-assets: $(ls "$ASSETS/sounds" | wc -l) sounds"

if [ -n "$KEEP" ]; then
  mkdir -p "$KEEP" && cp "$SVG"/*.svg "$SVG/manifest.tsv" "$KEEP"/
fi
