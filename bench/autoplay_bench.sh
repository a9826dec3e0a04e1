#!/usr/bin/env bash
# Headless autoplay on the Release binary, pinned to one core: frames per second without
# drawing (target at least 5000), and the frame times with drawing (p50, p99).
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

# Prints the run's wall time in seconds, then its report line.
run() {  # name frames args...
  local name=$1 n=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  "${pin[@]}" "$bin" --headless --autoplay --seed 7 --frames "$n" --fixed-dt 0.0166667 --report \
    --data-dir "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err" || {
    echo "$name: exit code $?" >&2
    tail -20 "$work/$name.err" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$start $end" >"$work/$name.time"
  grep '^{' "$work/$name.out" | tail -1 >"$work/$name.json"
}

run start 1 --no-render      # start-up and shutdown alone, taken off the long run
run norender "$frames" --no-render
run render 3600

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
nr, r = report("norender"), report("render")
print(f"no-render: {frames} frames in {loop:.2f} s of frame loop: {fps:.0f} frames/s "
      f"(p50 {nr['frame_ms_p50'] * 1000:.0f} us, p99 {nr['frame_ms_p99'] * 1000:.0f} us), "
      f"{nr['games']} games; target 5000 frames/s {'met' if fps >= 5000 else 'NOT met'}")
print(f"rendering: {r['frames']} frames: p50 {r['frame_ms_p50']:.2f} ms, p95 {r['frame_ms_p95']:.2f} ms, "
      f"p99 {r['frame_ms_p99']:.2f} ms, {r['games']} games")
print(json.dumps({"norender_fps": round(fps), "norender_frame_us_p50": round(nr["frame_ms_p50"] * 1000, 1),
                  "norender_frame_us_p99": round(nr["frame_ms_p99"] * 1000, 1),
                  "render_frame_ms_p50": round(r["frame_ms_p50"], 3), "render_frame_ms_p99": round(r["frame_ms_p99"], 3)}))
PY
