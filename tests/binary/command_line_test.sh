#!/usr/bin/env bash
# A command line the game cannot read stops it at once: exit 2 and one line that names the
# option, before any window or frame. Usage: command_line_test.sh BINARY
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
while IFS='|' read -r named args; do
  # shellcheck disable=SC2086
  set +e; timeout 20 "$bin" --headless --no-render $args >"$work/out" 2>"$work/err"; rc=$?; set -e
  lines=$(wc -l <"$work/err")
  if [ "$rc" != 2 ] || [ "$lines" != 1 ] || ! grep -q -- "$named" "$work/err"; then
    echo "FAIL: $args -> exit $rc, $lines lines: $(head -3 "$work/err")"
    fail=1
  fi
done <<'CASES'
--frames|--frames abc
--frames|--frames -5
--fixed-dt|--frames 5 --fixed-dt nan
--seed|--seed 1e3
--window|--window 600
--what|--what
--frames|--frames
CASES
"$bin" --help >"$work/help"
grep -q -- "--frames N" "$work/help" || { echo "FAIL: --help"; fail=1; }
[ "$fail" = 0 ] && echo ok
exit $fail
