#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or of
# a sibling subsystem. Layers, bottom first:
#   0 platform   1 records   2 terminal   3 users menus viewers settings
#   4 core       5 companions/<program>, demo
# testing/ sits beside the platform for the fakes; tests (*_test.cc,
# *_benchmark.cc) may include testing/ and the layers they exercise.
set -euo pipefail
cd "$(dirname "$0")/.."

level() {
  case "$1" in
    platform) echo 0 ;;
    records) echo 1 ;;
    terminal) echo 2 ;;
    users | menus | viewers | settings) echo 3 ;;
    core) echo 4 ;;
    companions | demo) echo 5 ;;
    testing) echo 9 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS= read -r file; do
  case "$file" in
    *_test.cc | *_benchmark.cc | *_fuzzer.cc | testing/*) continue ;;
  esac
  from=${file%%/*}
  from_level=$(level "$from")
  [[ $from_level -lt 0 ]] && continue
  while IFS= read -r included; do
    to=${included%%/*}
    to_level=$(level "$to")
    [[ $to_level -lt 0 ]] && continue
    if [[ $to == testing ]]; then
      echo "$file: includes $included (test code)"
      status=1
    elif [[ $to_level -gt $from_level ]]; then
      echo "$file: includes $included, a layer above"
      status=1
    elif [[ $to_level -eq $from_level && $to != "$from" && $from_level -ne 5 ]]; then
      echo "$file: includes $included, a sibling subsystem"
      status=1
    elif [[ $from == companions && $to == companions && ${included%/*} != "${file%/*}" ]]; then
      echo "$file: includes $included, another program"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.h' '*.cc')
if [[ $status -ne 0 ]]; then
  echo "check_layers: includes that point up a layer (see HACKING.md)" >&2
else
  echo "check_layers: every include points down"
fi
exit $status
