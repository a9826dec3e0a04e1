#!/usr/bin/env bash
# Runs one fuzz target for SECONDS on the committed seeds. New inputs go to WORK/corpus,
# never into the committed folder; a crash leaves its input in WORK/ and fails the run.
# Usage: run_target.sh BINARY SECONDS SEEDS WORK
set -euo pipefail
bin=$1 seconds=$2 seeds=$3 work=$4
mkdir -p "$work/corpus"
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds" 2>"$work/log" || {
  rc=$?
  tail -60 "$work/log"
  echo "fuzz: $(basename "$bin") failed (exit $rc); the input is in $work/"
  exit 1
}
# The figures: executions, coverage, corpus.
grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$work/log" | tr '\n' ' '
grep -E '#[0-9]+.*(DONE|cov:)' "$work/log" | tail -1
