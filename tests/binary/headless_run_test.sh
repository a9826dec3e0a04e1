#!/usr/bin/env bash
# The game binary runs headless for a number of frames, writes its last frame as PNG and
# prints one JSON report line. Usage: headless_run_test.sh BINARY [SCENE]
set -euo pipefail
bin=$1
scene=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --frames 120 --fixed-dt 0.0166667 --screenshot "$work/out.png" --report --data-dir "$work/data"
      --frame-log "$work/frames.log")
[ -n "$scene" ] && args+=(--scene "$scene")
"$bin" "${args[@]}" >"$work/stdout" 2>"$work/stderr" || { echo "exit code $?"; tail -20 "$work/stderr"; exit 1; }
report=$(grep '^{' "$work/stdout" | tail -1)
python3 - "$work/out.png" "$report" "$work/frames.log" <<'PY'
import json, struct, sys, zlib
path, line, log = sys.argv[1], sys.argv[2], sys.argv[3]
rep = json.loads(line)
assert rep["frames"] == 120, rep
# Memory and what is alive on the GPU at exit.
assert rep["rss_mb"] > 0 and rep["textures"] > 0 and rep["texture_mb"] > 0, rep
assert rep["render_targets"] >= 0 and rep["render_target_mb"] >= 0, rep
# The frame log: a header, then one line per frame with its time, screens drawn, peak memory
# and notes; the first frame loaded the scene and its textures.
lines = open(log).read().splitlines()
assert lines[0].startswith("#"), lines[0]
frames = [l.split(" ", 4) for l in lines[1:]]
assert [int(f[0]) for f in frames] == list(range(1, 121)), [f[0] for f in frames][:5]
assert all(float(f[1]) >= 0 and float(f[2]) > 0 and float(f[3]) > 0 for f in frames), frames[:3]
assert "scene " in frames[0][4] and "texture " in frames[0][4], frames[0][4][:200]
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
