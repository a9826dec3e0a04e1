#!/usr/bin/env bash
# A player's standing against a board of PLAYERS players (default 1,000,000) on each store,
# beside the top list query in the same run: CLIENTS keep-alive clients on loopback, each
# asking for a random player's standing (mostly past the per-player cache) or the level's list.
# Target: standing p99 under 5 ms on both stores.
# Usage: bench/standing_bench.sh [CLIENTS] [SECONDS] [PLAYERS]   (default 8 clients, 5 s a run)
set -euo pipefail
cd "$(dirname "$0")/.."
clients=${1:-8}
seconds=${2:-5}
players=${3:-1000000}
export CC=clang CXX=clang++
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIT_TESTS=OFF -DORBIT_BENCH=ON >/dev/null
cmake --build build -j6 --target orbitleap-server rank_load >/dev/null
for tool in redis-server redis-cli python3 curl; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  [ -f "$work/server-pids" ] && while read -r pid; do pids+=("$pid"); done <"$work/server-pids"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

redis_port=""
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --dir "$work" >"$work/redis.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    if redis-cli -p "$port" ping 2>/dev/null | grep -q PONG; then redis_port=$port; break; fi
    sleep 0.1
  done
  if [ -n "$redis_port" ]; then pids+=("$pid"); break; fi
  kill "$pid" 2>/dev/null || true
done
[ -n "$redis_port" ] || { echo "redis-server did not start" >&2; exit 1; }

start_server() {  # name args... ; prints the port
  local name=$1
  shift
  build/orbitleap-server --listen 127.0.0.1:0 --rate-limit off --threads "$clients" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  echo "$!" >>"$work/server-pids"
  for _ in $(seq 200); do
    if grep -q '^listening on ' "$work/$name.out"; then
      sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/$name.out"
      return
    fi
    sleep 0.05
  done
  echo "$name did not start:" >&2
  cat "$work/$name.err" >&2
  exit 1
}

# SQLite: the server makes the file and its tables, stops, the board is written into it.
start=$(date +%s.%N)
first=$(start_server sqlite-make --data "$work/sqlite")
kill "$(tail -1 "$work/server-pids")"
while kill -0 "$(tail -1 "$work/server-pids")" 2>/dev/null; do sleep 0.05; done
python3 bench/standing_fill.py sqlite "$players" "$work/sqlite/rank.sqlite3"
sqlite_fill=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
start=$(date +%s.%N)
python3 bench/standing_fill.py redis "$players" | redis-cli -p "$redis_port" --pipe >"$work/pipe.log"
redis_fill=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
[ "$(redis-cli -p "$redis_port" zcard 'orbitleap:rank:{1}')" = "$players" ] || { echo "redis fill failed" >&2; exit 1; }
: "$first"

sqlite_port=$(start_server sqlite --data "$work/sqlite")
redis_store_port=$(start_server redis --db "redis://127.0.0.1:$redis_port/0")
# A real answer first: the median player's standing, from both stores alike.
mid="9_$((players / 2))"
a=$(curl -s "http://127.0.0.1:$sqlite_port/Rank/Slate042/standing?level=1&id=$mid")
b=$(curl -s "http://127.0.0.1:$redis_store_port/Rank/Slate042/standing?level=1&id=$mid")
[ "$a" = "$b" ] || { echo "the stores disagree on $mid:"$'\n'"$a"$'\n'"$b" >&2; exit 1; }
echo "$mid on both stores: ${a:0:120}..."

results="$work/results"
for store in sqlite redis; do
  port_var=${store}_port
  [ "$store" = redis ] && port_var=redis_store_port
  for name in list standing; do
    extra=()
    [ "$name" = standing ] && extra=(--standing 9_)
    line=$(build/rank_load --port "${!port_var}" --clients "$clients" --levels 1 --players "$players" \
      --seconds "$seconds" --uploads 0 "${extra[@]}" || true)
    echo "$store $name $line" >>"$results"
  done
done

echo "standing beside the top list, $players players on one board, $clients clients, loopback, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "board filled in ${sqlite_fill} s (SQLite, with its per-score counts) and ${redis_fill} s (Redis)"
printf '%-7s %-9s %11s %8s %8s\n' store query requests/s p50_ms p99_ms
verdict=0
while read -r store name _ rps _ _ _ _ _ p50 _ p99 _ errors _ _; do
  printf '%-7s %-9s %11s %8.2f %8.2f' "$store" "$name" "$rps" \
    "$(awk -v v="$p50" 'BEGIN { print v / 1000 }')" "$(awk -v v="$p99" 'BEGIN { print v / 1000 }')"
  [ "$errors" != 0 ] && printf '  (%s errors)' "$errors"
  if [ "$name" = standing ]; then
    if awk -v v="$p99" 'BEGIN { exit !(v < 5000) }'; then printf '  p99 target 5 ms: met'; else printf '  p99 target 5 ms: missed'; verdict=1; fi
  fi
  printf '\n'
done <"$results"
exit $verdict
