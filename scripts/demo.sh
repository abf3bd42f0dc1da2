#!/usr/bin/env bash
# Builds kav-edit and the companions, writes the demo board into demo-board/ and starts
# kav-edit in local mode on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kav-edit pwdedit accedit flagedit kavsetup kavuser \
  make-demo-board
rm -rf demo-board
build/demo/make-demo-board demo-board
cd demo-board/system
KAVEDIT_DRIVE_C="$PWD/../drive_c" exec ../../build/core/kav-edit /L "$@"
