#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests once more; then makes the Release build a packager makes (warnings
# as errors there too: -O3 finds warnings the other builds do not); then
# runs every fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_layers.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEDIT_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVEDIT_SANITIZE=ON -DKAVEDIT_BENCHMARKS=OFF \
  -DKAVEDIT_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVEDIT_WERROR=ON >/dev/null
cmake --build build-release -j "$jobs"
# Every fuzz target for a short fixed time (a crash fails the run).
fuzz/run "${KAVEDIT_FUZZ_SECONDS:-10}"
