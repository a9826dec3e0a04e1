#!/usr/bin/env bash
# The rank server under load on loopback: fresh uploads, upload-only, query-only and a mix of
# 10% uploads against orbitleap-server on SQLite and on Redis, CLIENTS keep-alive clients each;
# in the same run redis-benchmark's own ZADD rate with as many clients, as the ceiling for the
# Redis store. Targets: SQLite at least 5,000 uploads/s and 20,000 queries/s; the Redis store's
# uploads within 2x of redis-benchmark's ZADD.
# Then uploads with a proof (a real bot game's record) on SQLite, verification off beside on
# (a replay worker per core): uploads answered per second, and the replays per second that
# settle them; last, what each hostile proof costs a worker (time and peak RSS).
# With BASELINE=COMMIT the server of that commit (built from a git worktree in
# build-baseline/) takes the same runs in the same run, each right after the current one.
# Usage: [BASELINE=COMMIT] bench/rank_server_bench.sh [CLIENTS] [SECONDS]   (default 16 clients, 3 s a run)
set -euo pipefail
cd "$(dirname "$0")/.."
clients=${1:-16}
seconds=${2:-3}
players=20000
levels=10
export CC=clang CXX=clang++
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIT_TESTS=OFF -DORBIT_BENCH=ON >/dev/null
cmake --build build -j6 --target orbitleap-server rank_load redis_store_load orbitleap forge_upload >/dev/null
server_bin=build/orbitleap-server
old_bin=""
if [ -n "${BASELINE:-}" ]; then
  old_bin=$(bench/build_baseline_server.sh "$BASELINE")
fi
for tool in redis-server redis-benchmark redis-cli; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  # Servers start inside $(...), a subshell: their ids come back through a file.
  [ -f "$work/server-pids" ] && while read -r pid; do pids+=("$pid"); done <"$work/server-pids"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for pid in "${pids[@]}"; do
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A redis-server of our own on a free loopback port, no persistence.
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
  "$server_bin" --listen 127.0.0.1:0 --rate-limit off --threads "$clients" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  echo "$!" >>"$work/server-pids"
  for _ in $(seq 100); do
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

results="$work/results"
run() {  # store port name args...
  local store=$1 port=$2 name=$3
  shift 3
  local line
  line=$(build/rank_load --port "$port" --clients "$clients" --levels "$levels" --players "$players" "$@" || true)
  echo "$store $name $line" >>"$results"
}

sqlite_port=$(start_server sqlite --data "$work/sqlite")
redis_store_port=$(start_server redis --db "redis://127.0.0.1:$redis_port/0")
stores="sqlite redis"
if [ -n "$old_bin" ]; then
  server_bin=$old_bin
  sqlite_old_port=$(start_server sqlite-old --data "$work/sqlite-old")
  redis_old_port=$(start_server redis-old --db "redis://127.0.0.1:$redis_port/1")
  server_bin=build/orbitleap-server
  stores="sqlite sqlite-old redis redis-old"
fi
declare -A store_port=([sqlite]=$sqlite_port [redis]=$redis_store_port [sqlite-old]=${sqlite_old_port:-} [redis-old]=${redis_old_port:-})
for runs in "fresh-uploads --fill" "uploads --seconds $seconds --uploads 100" "queries --seconds $seconds --uploads 0" \
            "mix-10%-up --seconds $seconds --uploads 10"; do
  for store in $stores; do
    # shellcheck disable=SC2086
    run "$store" "${store_port[$store]}" $runs
  done
done
# The Redis store driven directly by as many threads, without HTTP: what the store itself
# carries, beside what reaches it through the server.
store_alone=$(build/redis_store_load --port "$redis_port" --threads "$clients" --seconds "$seconds" || true)
store_alone_rate=$(echo "$store_alone" | awk '{ print $2 }')
zadd=$(redis-benchmark -h 127.0.0.1 -p "$redis_port" -c "$clients" -n 300000 -t zadd -q 2>/dev/null | tr '\r' '\n' |
  grep -o 'ZADD: [0-9.]* requests per second.*' | tail -1)
zadd_rate=$(echo "$zadd" | sed -n 's/ZADD: \([0-9.]*\) requests per second.*/\1/p')

echo "rank server load, $clients clients, loopback, $(nproc) cores"
printf '%-10s %-14s %11s %10s %10s %8s %8s\n' store run requests/s uploads/s queries/s p50_ms p99_ms
while read -r store name _ rps _ ups _ qps _ p50 _ p99 _ errors _ _; do
  printf '%-10s %-14s %11s %10s %10s %8.2f %8.2f' "$store" "$name" "$rps" "$ups" "$qps" \
    "$(awk -v v="$p50" 'BEGIN { print v / 1000 }')" "$(awk -v v="$p99" 'BEGIN { print v / 1000 }')"
  [ "$errors" != 0 ] && printf '  (%s errors)' "$errors"
  printf '\n'
done <"$results"
echo "redis-benchmark -c $clients -t zadd: $zadd"
echo "Redis store alone, $clients threads, no HTTP: $store_alone"

value() { awk -v s="$1" -v n="$2" -v f="$3" '$1 == s && $2 == n { print $f }' "$results"; }
check() {  # label value target
  local verdict=below
  awk -v v="$2" -v t="$3" 'BEGIN { exit !(v >= t) }' && verdict=met
  printf '%-44s %8.0f  target %8.0f  %s\n' "$1" "$2" "$3" "$verdict"
}
check "SQLite uploads/s (upload-only run)" "$(value sqlite uploads 6)" 5000
check "SQLite queries/s (query-only run)" "$(value sqlite queries 8)" 20000
check "Redis store uploads/s vs half of ZADD/s" "$(value redis uploads 6)" "$(awk -v v="$zadd_rate" 'BEGIN { print v / 2 }')"
if [ -n "$old_bin" ]; then
  check "SQLite uploads/s vs the $BASELINE server" "$(value sqlite uploads 6)" "$(value sqlite-old uploads 6)"
  check "SQLite queries/s vs the $BASELINE server" "$(value sqlite queries 8)" "$(value sqlite-old queries 8)"
  check "Redis uploads/s vs the $BASELINE server" "$(value redis uploads 6)" "$(value redis-old uploads 6)"
  check "Redis queries/s vs the $BASELINE server" "$(value redis queries 8)" "$(value redis-old queries 8)"
fi
check "Redis store alone uploads/s vs half of ZADD/s" "${store_alone_rate:-0}" "$(awk -v v="$zadd_rate" 'BEGIN { print v / 2 }')"

# ---- uploads with proofs: verification off beside on -----------------------------------
cores=$(nproc)
build/orbitleap --headless --autoplay --seed 7 --fixed-dt 0.016 --frames 2600 --assets "$PWD/assets" \
  --data-dir "$work/client" --record-dir "$work/records" >/dev/null 2>&1
record=$(ls "$work"/records/*.olr | head -1)
proof_score=$(build/orbitleap --replay "$record" --assets "$PWD/assets" 2>/dev/null | sed -n 's/.*"score":\([0-9]*\).*/\1/p')
python3 -c "import base64,sys; sys.stdout.write(base64.urlsafe_b64encode(open(sys.argv[1],'rb').read()).decode().rstrip('='))" \
  "$record" >"$work/proof.txt"
game_s=$(build/orbitleap --replay "$record" --assets "$PWD/assets" 2>/dev/null | sed -n 's/.*"game_seconds":\([0-9.]*\).*/\1/p')
off_port=$(start_server proof-off --data "$work/proof-off" --replay-workers 0 --assets "$PWD/assets")
on_port=$(start_server proof-on --data "$work/proof-on" --replay-workers "$cores" --assets "$PWD/assets")
proof_line() {  # port
  build/rank_load --port "$1" --clients "$clients" --seconds "$seconds" --uploads 100 --players "$players" \
    --proof "$work/proof.txt" --proof-score "$proof_score" || true
}
off=$(proof_line "$off_port")
start_on=$(date +%s.%N)
on=$(proof_line "$on_port")
# The replays go on after the uploads: wait until none is pending.
count() {  # folder status
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute('select count(*) from uploads where status=?', (sys.argv[2],)).fetchone()[0])" \
    "$1/rank.sqlite3" "$2"
}
for _ in $(seq 1200); do
  [ "$(count "$work/proof-on" pending)" = 0 ] && break
  sleep 0.1
done
end_on=$(date +%s.%N)
verified=$(count "$work/proof-on" verified)
rejected=$(count "$work/proof-on" rejected)
echo
echo "uploads with a proof ($(stat -c %s "$record")-byte record of a ${game_s} s game, score $proof_score), SQLite, $clients clients"
printf '%-26s %s\n' "verification off" "$(echo "$off" | awk '{ print $4 " uploads/s, p50 " $8/1000 " ms, p99 " $10/1000 " ms, " $12 " refused" }')"
printf '%-26s %s\n' "verification on ($cores workers)" "$(echo "$on" | awk '{ print $4 " uploads/s, p50 " $8/1000 " ms, p99 " $10/1000 " ms, " $12 " refused (queue full: 503)" }')"
awk -v v="$verified" -v r="$rejected" -v a="$start_on" -v b="$end_on" -v c="$cores" -v g="$game_s" 'BEGIN {
  t = b - a; printf "replays settled: %d verified, %d rejected in %.1f s = %.0f replays/s, %.0f per core (%.0f game-s/s per core)\n", v, r, t, (v + r) / t, (v + r) / t / c, (v + r) / t / c * g }'

# ---- hostile proofs: each on a fresh single worker ----------------------------------------
echo
echo "hostile proofs (one fresh worker each)"
for kind in huge bomb long-game tap-every-frame; do
  port=$(start_server "hostile-$kind" --data "$work/hostile-$kind" --replay-workers 1 --assets "$PWD/assets")
  t0=$(date +%s%N)
  answer=$(build/forge_upload --server "http://127.0.0.1:$port" --id 9 --forge "$kind" --score 1 2>/dev/null | head -1 || true)
  for _ in $(seq 200); do
    grep -q 'rejected' "$work/hostile-$kind.err" && break
    sleep 0.05
  done
  t1=$(date +%s%N)
  verdict=$(grep -o 'rejected.*' "$work/hostile-$kind.err" | head -1 | cut -c1-120 || true)
  printf '%-16s answer "%s"; %s; %d ms from post to verdict\n' "$kind" "$answer" "$verdict" $(((t1 - t0) / 1000000))
done
