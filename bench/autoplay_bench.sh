#!/usr/bin/env bash
# Headless autoplay on the Release binary: frames per second without drawing on one core
# (target at least 5000), and the frame times with drawing (p50, p99), with the software
# GL free to use every core and pinned to one core as well.
# Usage: bench/autoplay_bench.sh [BINARY] [FRAMES]   (default build/orbitleap, 60000)
# scripts/run builds the Release binary into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/orbitleap}
frames=${2:-60000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Keeps the run's wall time and its report line.
run() {  # name pinned(0/1) frames args...
  local name=$1 pinned=$2 n=$3
  shift 3
  local start end cpu=()
  [ "$pinned" = 1 ] && cpu=("${pin[@]}")
  start=$(date +%s.%N)
  "${cpu[@]}" "$bin" --headless --autoplay --seed 7 --frames "$n" --fixed-dt 0.0166667 --report \
    --data-dir "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err" || {
    echo "$name: exit code $?" >&2
    tail -20 "$work/$name.err" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$start $end" >"$work/$name.time"
  grep '^{' "$work/$name.out" | tail -1 >"$work/$name.json"
}

run start 1 1 --no-render  # start-up and shutdown alone, taken off the long run
run norender 1 "$frames" --no-render
run render 0 3600
run render1 1 3600

python3 - "$work" "$frames" <<'PY'
import json, sys
work, frames = sys.argv[1], int(sys.argv[2])
def wall(name):
    a, b = map(float, open(f"{work}/{name}.time").read().split())
    return b - a
def report(name):
    return json.load(open(f"{work}/{name}.json"))
loop = wall("norender") - wall("start")
fps = (frames - 1) / loop
nr, r, r1 = report("norender"), report("render"), report("render1")
print(f"no-render: {frames} frames in {loop:.2f} s of frame loop: {fps:.0f} frames/s "
      f"(p50 {nr['frame_ms_p50'] * 1000:.0f} us, p99 {nr['frame_ms_p99'] * 1000:.0f} us), "
      f"{nr['games']} games; target 5000 frames/s {'met' if fps >= 5000 else 'NOT met'}")
for label, rep in (("rendering", r), ("rendering on one core", r1)):
    print(f"{label}: {rep['frames']} frames: p50 {rep['frame_ms_p50']:.2f} ms, p95 {rep['frame_ms_p95']:.2f} ms, "
          f"p99 {rep['frame_ms_p99']:.2f} ms, {rep['games']} games")
print(json.dumps({"norender_fps": round(fps), "norender_frame_us_p50": round(nr["frame_ms_p50"] * 1000, 1),
                  "norender_frame_us_p99": round(nr["frame_ms_p99"] * 1000, 1),
                  "render_frame_ms_p50": round(r["frame_ms_p50"], 3), "render_frame_ms_p99": round(r["frame_ms_p99"], 3),
                  "render_one_core_frame_ms_p50": round(r1["frame_ms_p50"], 3),
                  "render_one_core_frame_ms_p99": round(r1["frame_ms_p99"], 3)}))
PY
