#!/usr/bin/env bash
# Builds orbitleap-server (Release) of COMMIT from a git worktree in build-baseline/, for the
# benches that run it beside the current one; prints the binary's path.
# Usage: bench/build_baseline_server.sh COMMIT
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "$1^{commit}")
tree=build-baseline/src
if [ ! -e "$tree/.git" ]; then
  git worktree add --detach "$tree" "$commit" >/dev/null 2>&1
else
  git -C "$tree" checkout -q --detach "$commit"
fi
export CC=${CC:-clang} CXX=${CXX:-clang++}
cmake -S "$tree" -B build-baseline/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBIT_TESTS=OFF >/dev/null
cmake --build build-baseline/build -j6 --target orbitleap-server >/dev/null
echo "$PWD/build-baseline/build/orbitleap-server"
