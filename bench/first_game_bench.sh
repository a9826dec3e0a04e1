#!/usr/bin/env bash
# The first game's frames, started on the logo (shaders and textures made ready behind it)
# and straight in the main scene, each in fresh processes, side by side; then the time from
# process start to the first logo frame (a run of one frame, start-up and shutdown
# included, so an upper bound). Usage: bench/first_game_bench.sh [RUNS]   (default 3)
# Build: cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORBIT_BENCH=ON
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
bench=build-bench/bench/first_game_bench
bin=build-bench/orbitleap
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do
  for v in direct logo; do "$bench" "$v" assets 2>/dev/null; done
done | python3 -c "
import json, sys
rows = [json.loads(l) for l in sys.stdin if l.startswith('{')]
for v in ('direct', 'logo'):
    rs = [r for r in rows if r['variant'] == v]
    cells = ['%.1f (%.0f/%.1f ms)' % (r['worst_over_median'], r['worst_ms'], r['median_ms']) for r in rs]
    loads = ['%.0f' % r['scene_load_ms'] for r in rs]
    print('%-6s: worst/median %s; scene load frame %s ms' % (v, ', '.join(cells), ', '.join(loads)))
"
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  "$bin" --headless --frames 1 --data-dir "$work/d$i" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "process start to first logo frame (and exit): $(( (end - start) / 1000000 )) ms"
done
