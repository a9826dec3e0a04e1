#!/usr/bin/env bash
# Two seeded autoplay runs on fresh data folders finish the same games with the same
# scores and the same revives landed (the bot takes one revive a game); a third start on the first run's folder reports the best score and progress it
# stored. Usage: autoplay_run_test.sh BINARY [FRAMES]
set -euo pipefail
bin=$1
frames=${2:-3600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # name data-dir args...
  local name=$1 data=$2
  shift 2
  "$bin" --headless --no-render --report --data-dir "$data" "$@" >"$work/$name.out" 2>"$work/$name.err" || {
    echo "$name: exit code $?"
    tail -20 "$work/$name.err"
    exit 1
  }
  grep '^{' "$work/$name.out" | tail -1 >"$work/$name.json"
}

play=(--autoplay --seed 7 --frames "$frames" --fixed-dt 0.0166667)
run first "$work/data1" "${play[@]}"
run again "$work/data2" "${play[@]}"
run next "$work/data1" --frames 2 --fixed-dt 0.0166667

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
first, again, nxt = (json.load(open(f"{work}/{n}.json")) for n in ("first", "again", "next"))
scores = first["scores"]
assert first["games"] >= 2, first
assert first["games"] == len(scores), first
assert max(scores) > 0, first
# What the store holds at exit: the best of the games and their sum.
assert first["best_score"] == max(scores), first
assert first["progress"] == sum(scores), first
assert 1 <= first["revives_landed"] <= first["games"] + 1, first
for key in ("games", "scores", "best_score", "progress", "revives_landed"):
    assert again[key] == first[key], (key, first, again)
assert nxt["games"] == 0 and nxt["scores"] == [], nxt
assert nxt["best_score"] == first["best_score"], (first, nxt)
assert nxt["progress"] == first["progress"], (first, nxt)
print("ok", first["games"], "games, scores", scores, "revives landed", first["revives_landed"])
PY
