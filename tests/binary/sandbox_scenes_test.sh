#!/usr/bin/env bash
# Every sandbox scene is listed by --scene list, runs headless under --autoplay and leaves a
# picture that is not blank; an unknown scene fails. Usage: sandbox_scenes_test.sh BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --scene list >"$work/list"
for scene in helpers effects typewriter coins drag layout; do
  grep -q "^$scene  ." "$work/list" || { echo "$scene not listed"; cat "$work/list"; exit 1; }
  "$bin" --headless --autoplay --frames 150 --fixed-dt 0.0166667 --scene "$scene" \
    --screenshot "$work/$scene.png" --data-dir "$work/data" >"$work/$scene.out" 2>&1 ||
    { echo "$scene: exit code $?"; tail -20 "$work/$scene.out"; exit 1; }
  python3 - "$work/$scene.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
chunks, pos = b"", 8
while pos < len(data):
    n = struct.unpack(">I", data[pos:pos + 4])[0]
    if data[pos + 4:pos + 8] == b"IDAT":
        chunks += data[pos + 8:pos + 8 + n]
    pos += 12 + n
assert len(set(zlib.decompress(chunks)[::97])) > 16, "the frame is blank"
PY
done
grep -q 'no layout "TabletConfig"' "$work/layout.out" || { echo "the bad preset was not reported"; exit 1; }
[ "$(grep -c 'layout preset' "$work/layout.out")" = 1 ] || { echo "the bad preset logged more than once"; exit 1; }
if "$bin" --headless --frames 2 --scene no-such-scene --data-dir "$work/data" >/dev/null 2>&1; then
  echo "an unknown scene started"; exit 1
fi
echo ok
