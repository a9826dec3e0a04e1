#!/usr/bin/env bash
# Under a file size limit of 0 every save fails: the game must say so and go on, not die of
# SIGXFSZ. Usage: file_size_limit_test.sh BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The limit holds only inside the subshell; the log goes through a pipe, which it does not limit.
set +e
( ulimit -f 0; exec "$bin" --headless --no-render --frames 60 --fixed-dt 0.0166667 --report \
    --data-dir "$work/data" 2>&1 ) | cat >"$work/log"
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -ne 0 ]; then
  echo "exit code $rc (153 is SIGXFSZ)"; tail -20 "$work/log"; exit 1
fi
grep -q 'settings save failed .*File too large' "$work/log" || { echo "no failed save reported"; tail -20 "$work/log"; exit 1; }
grep -q '"frames":60' "$work/log" || { echo "no report of 60 frames"; tail -5 "$work/log"; exit 1; }

# A seeded run stores its games; a second one on the same folder cannot save: its report
# gives what the folder holds, and what the game went on with under the unsaved_ names.
play=(--headless --no-render --autoplay --seed 7 --frames 3600 --fixed-dt 0.0166667 --report --data-dir "$work/kept")
"$bin" "${play[@]}" 2>/dev/null | grep '^{' | tail -1 >"$work/saved.json"
set +e
( ulimit -f 0; exec "$bin" "${play[@]}" 2>/dev/null ) | grep '^{' | tail -1 >"$work/unsaved.json"
set -e
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
saved, unsaved = (json.load(open(f"{work}/{n}.json")) for n in ("saved", "unsaved"))
stored = json.load(open(f"{work}/kept/settings.json"))
assert saved["best_score"] == stored["BestScore"] and saved["progress"] == stored["progress"], (saved, stored)
assert "unsaved_progress" not in saved, saved
assert unsaved["best_score"] == stored["BestScore"], (unsaved, stored)
assert unsaved["progress"] == stored["progress"], (unsaved, stored)
assert unsaved["unsaved_progress"] == stored["progress"] + sum(unsaved["scores"]), unsaved
assert "unsaved_best_score" not in unsaved, "the same games: the best did not change"
PY
echo ok
