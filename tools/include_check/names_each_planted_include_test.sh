#!/bin/sh
# The checker on a small tree with one bad include of each kind planted (testdata/bad): it
# must fail and name exactly those, each by file and line, and none of the good ones beside them.
set -u
bin=$1 tree=$2 expected=$3
out=$("$bin" "$tree")
rc=$?
if [ "$rc" -ne 1 ]; then
  echo "include_check exited $rc on the bad tree (1 expected):"
  echo "$out"
  exit 1
fi
if ! printf '%s\n' "$out" | diff -u "$expected" -; then
  echo "include_check's report on the bad tree differs from $expected (above)"
  exit 1
fi
echo "every planted include named"
