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
echo ok
