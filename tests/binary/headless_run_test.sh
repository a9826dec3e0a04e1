#!/usr/bin/env bash
# The game binary runs headless for a number of frames, writes its last frame as PNG and
# prints one JSON report line. Usage: headless_run_test.sh BINARY [SCENE]
set -euo pipefail
bin=$1
scene=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --frames 120 --fixed-dt 0.0166667 --screenshot "$work/out.png" --report --data-dir "$work/data")
[ -n "$scene" ] && args+=(--scene "$scene")
"$bin" "${args[@]}" >"$work/stdout" 2>"$work/stderr" || { echo "exit code $?"; tail -20 "$work/stderr"; exit 1; }
report=$(grep '^{' "$work/stdout" | tail -1)
python3 - "$work/out.png" "$report" <<'PY'
import json, struct, sys, zlib
path, line = sys.argv[1], sys.argv[2]
rep = json.loads(line)
assert rep["frames"] == 120, rep
for k in ("frame_ms_p50", "frame_ms_p95", "frame_ms_p99"):
    assert rep[k] >= 0, (k, rep)
data = open(path, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", data[16:24])
assert (w, h) == (450, 800), (w, h)
# Decode enough to know the picture is not one flat colour.
chunks, pos = b"", 8
while pos < len(data):
    n = struct.unpack(">I", data[pos:pos + 4])[0]
    kind = data[pos + 4:pos + 8]
    if kind == b"IDAT":
        chunks += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(chunks)
assert len(set(raw[::97])) > 16, "the frame is blank"
print("ok", rep)
PY
