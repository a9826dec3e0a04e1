#!/usr/bin/env bash
# The rank server under a connection flood on loopback: IDLE connections that send nothing and
# DRIP ones that send a header line every 2 s (each reopened when the server closes it) held
# for SECONDS, while a probe opens a fresh connection every 200 ms to ask for a list. Reports
# the probes' p50/p99/slowest and the server's peak RSS (tools/connection_flood). With
# BASELINE=COMMIT the server of that commit takes the same flood right after.
# Usage: [BASELINE=COMMIT] bench/connection_flood_bench.sh [IDLE] [DRIP] [SECONDS]   (default 10000 1000 30)
set -euo pipefail
cd "$(dirname "$0")/.."
idle=${1:-10000}
drip=${2:-1000}
seconds=${3:-30}
export CC=clang CXX=clang++
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIT_TESTS=OFF -DORBIT_BENCH=ON >/dev/null
cmake --build build -j6 --target orbitleap-server connection_flood >/dev/null
echo "connection flood: $idle idle + $drip dripping for $seconds s, a probe every 200 ms, $(nproc) cores"
printf '%-10s %s\n' current "$(build/connection_flood --server build/orbitleap-server --idle "$idle" --drip "$drip" --seconds "$seconds" || true)"
if [ -n "${BASELINE:-}" ]; then
  old=$(bench/build_baseline_server.sh "$BASELINE")
  printf '%-10s %s\n' "$BASELINE" "$(build/connection_flood --server "$old" --idle "$idle" --drip "$drip" --seconds "$seconds" || true)"
fi
