#!/usr/bin/env bash
# The real game's frame, memory and frame pacing, each against its floor in the same run:
#  1. real_scene_bench (the bot's seeded stretch of the main scene, turn about with the bare
#     SDL2+GLES2 loop at the same window size) on all cores, then pinned to two cores;
#  2. peak memory: the game drawing (orbitleap --report rss_mb) against a bare SDL2+GLES2
#     context of the same window size running the bare loop, and the game with --no-render;
#  3. pacing: three seeded 3,600-frame runs with --frame-log on all cores: after the first
#     game has started, the frames over twice the median and what they did. The runs do the
#     same work frame for frame (checked: the same pixels drawn), so each frame's fastest of
#     the three is its own cost with a shared machine's stalls taken out; each run's own
#     count is printed beside it.
# Usage: bench/real_scene_bench.sh [BUILD_DIR] [FRAMES] [WxH]   (default build, 3600, 450x800)
# Build first: cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORBIT_BENCH=ON &&
#              cmake --build build --target orbitleap real_scene_bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-3600}
size=${3:-450x800}
bench=$build/bench/real_scene_bench
game=$build/orbitleap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Two cores this process may use: 2 and 3 when they exist, else the first two.
cores=$(python3 -c 'import os; c=sorted(os.sched_getaffinity(0)); p=[x for x in (2,3) if x in c]; print(",".join(map(str, p if len(p)==2 else c[:2])))')
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cores")

"$bench" --assets assets --frames "$frames" --window "$size" --data-dir "$work/all" >"$work/all.json" 2>"$work/all.err"
"${pin[@]}" "$bench" --assets assets --frames "$frames" --window "$size" --data-dir "$work/two" >"$work/two.json" 2>"$work/two.err"
"$bench" --mode bare --frames 600 --window "$size" >"$work/bare.json" 2>"$work/bare.err"
common=(--headless --autoplay --seed 7 --fixed-dt 0.0166667 --report --window "$size" --assets "$PWD/assets")
"$game" "${common[@]}" --frames "$frames" --data-dir "$work/log" --frame-log "$work/frames.log" >"$work/game.out" 2>"$work/game.err"
for n in 2 3; do
  "$game" "${common[@]}" --frames "$frames" --data-dir "$work/log$n" --frame-log "$work/frames$n.log" >/dev/null 2>&1
done
"$game" "${common[@]}" --frames "$frames" --data-dir "$work/nr" --no-render >"$work/nr.out" 2>"$work/nr.err"

python3 - "$work" "$cores" <<'PY'
import json, statistics, sys
work, cores = sys.argv[1], sys.argv[2]
def load(name): return json.load(open(f"{work}/{name}.json"))
def report(name): return json.loads([l for l in open(f"{work}/{name}.out") if l.startswith("{")][-1])
allc, two, bare = load("all"), load("two"), load("bare")
game, nr = report("game"), report("nr")
for label, r in ((f"all cores", allc), (f"two cores ({cores})", two)):
    g, b, q = r["game_ms"], r["bare_ms"], r["ratio"]
    print(f"{label}: game p50 {g['p50']:.2f} p95 {g['p95']:.2f} p99 {g['p99']:.2f} ms; "
          f"bare p50 {b['p50']:.2f} p95 {b['p95']:.2f} p99 {b['p99']:.2f} ms; "
          f"ratio p50 {q['p50']:.2f} p95 {q['p95']:.2f} p99 {q['p99']:.2f}")
od = allc["overdraw_in_play"]
print("overdraw in play (screens a frame): " + ", ".join(f"{k} {v:.3f}" for k, v in od.items() if k not in ("total", "total_max"))
      + f"; total {od['total']:.3f} (max {od['total_max']:.2f})")
print(f"overdraw over all frames: total {allc['overdraw']['total']:.3f} (max {allc['overdraw']['total_max']:.2f})")
print(f"peak rss: drawing {game['rss_mb']:.1f} MB, bare context {bare['rss_mb']:.1f} MB "
      f"(+{game['rss_mb'] - bare['rss_mb']:.1f} MB), no-render {nr['rss_mb']:.1f} MB; "
      f"live at exit: {game['textures']} textures {game['texture_mb']:.2f} MB, "
      f"{game['render_targets']} render targets {game['render_target_mb']:.2f} MB")
def frame_log(path):
    rows, fields = [], 4
    for line in open(path):
        if line.startswith("#"):
            fields = len(line.split()) - 2  # the columns before the notes
            continue
        parts = line.rstrip("\n").split(" ", fields)
        rows.append((int(parts[0]), float(parts[1]), parts[2], parts[fields] if len(parts) > fields else ""))
    return rows
logs = [frame_log(f"{work}/{name}.log") for name in ("frames", "frames2", "frames3")]
rows = logs[0]
started = next((f for f, _, _, n in rows if "state Playing" in n), None)
def over_twice(times):
    median = statistics.median(ms for _, ms in times) if times else 0
    return median, [(f, ms) for f, ms in times if ms > 2 * median]
after = [(f, ms) for f, ms, _, _ in rows if started is not None and f > started]
each = [len(over_twice([(f, ms) for f, ms, _, _ in log if started is not None and f > started])[1]) for log in logs]
same = all(len(log) == len(rows) and all(a[2] == b[2] for a, b in zip(log, rows)) for log in logs)
fastest = [(f, min(log[i][1] for log in logs)) for i, (f, _, _, _) in enumerate(rows) if started is not None and f > started] if same else after
median, over = over_twice(fastest)
notes = {f: n for f, _, _, n in rows}
drawn = {f: d for f, _, d, _ in rows}
print(f"pacing: first game starts at frame {started}; after it, each frame's fastest of {len(logs)} runs: median "
      f"{median:.2f} ms, {len(over)} of {len(fastest)} frames over 2x the median; each run alone: {each}"
      + ("" if same else " (the runs drew differently: the first run's times are used)"))
for f, ms in sorted(over, key=lambda r: -r[1])[:8]:
    print(f"  frame {f}: {ms:.2f} ms ({ms / median:.2f}x), {drawn[f]} screens drawn {notes[f]}")
print(f"games {game['games']} scores {game['scores']} (no-render: {nr['games']} games, scores {nr['scores']})")
print(json.dumps({"two_core_game_p99_ms": two["game_ms"]["p99"], "two_core_ratio_p99": two["ratio"]["p99"],
                  "all_core_ratio_p99": allc["ratio"]["p99"], "overdraw_in_play": od["total"],
                  "rss_over_bare_mb": round(game["rss_mb"] - bare["rss_mb"], 1), "norender_rss_mb": nr["rss_mb"],
                  "frames_over_2x_median": len(over), "frames_over_2x_median_each_run": each, "scores": game["scores"]}))
PY
