#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or of
# a sibling subsystem. Layers, bottom first:
#   0 platform   1 records   2 terminal   3 users menus viewers settings
#   4 core       5 companions/<program>, demo, peer (the tests beside a real board)
# testing/ holds the fakes and the one-screen rig: it may include the
# platform, the records and the terminal, never a subsystem, core or a
# program. Tests (*_test.cc), benchmarks (*_benchmark.cc) and a layer's own
# test support (<layer>/testing/) keep to their layer like the code beside
# them, and may include testing/ too; a whole-program run is core's
# (core/testing/program_run.h), and core's tests may run the programs too
# (the demo board, the companions) as a sysop's whole session would.
set -euo pipefail
cd "$(dirname "$0")/.."

level() {
  case "$1" in
    platform) echo 0 ;;
    records) echo 1 ;;
    terminal) echo 2 ;;
    users | menus | viewers | settings) echo 3 ;;
    core) echo 4 ;;
    companions | demo | peer) echo 5 ;;
    testing) echo 9 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS= read -r file; do
  test_code=0
  case "$file" in
    *_fuzzer.cc) continue ;;
    *_test.cc | *_test.h | *_benchmark.cc | */testing/*) test_code=1 ;;
  esac
  from=${file%%/*}
  from_level=$(level "$from")
  [[ $from_level -lt 0 ]] && continue
  while IFS= read -r included; do
    to=${included%%/*}
    to_level=$(level "$to")
    [[ $to_level -lt 0 ]] && continue
    if [[ $from == testing ]]; then
      if [[ $to != testing && $to_level -gt 2 ]]; then
        echo "$file: includes $included; testing/ stops at the terminal layer"
        status=1
      fi
    elif [[ $to == testing ]]; then
      if [[ $test_code -eq 0 ]]; then
        echo "$file: includes $included (test code)"
        status=1
      fi
    elif [[ $to_level -gt $from_level && ! ($test_code -eq 1 && $from == core) ]]; then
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
# Nor may a lower layer's targets link the program's core, its whole runs
# or the demo board.
for folder in platform records terminal users menus viewers settings testing; do
  if grep -nE '\b(kav_core|kav_program_testing|kav_demo)\b' "$folder/CMakeLists.txt"; then
    echo "$folder/CMakeLists.txt: links a layer above"
    status=1
  fi
done
if [[ $status -ne 0 ]]; then
  echo "check_layers: includes that point up a layer (see HACKING.md)" >&2
else
  echo "check_layers: every include points down"
fi
exit $status
