#!/usr/bin/env bash
# Draws the README's pictures of the main screens again: doc/pictures/*.png,
# from the screen model at the demo board's content, with an 8x16 VGA
# console font of Debian's console-setup-linux package (or FONT=file).
#   scripts/render_screens.sh            every screen
#   scripts/render_screens.sh main-menu  the named ones (--list names them)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target render-screens
if [ -z "${FONT:-}" ]; then
  for candidate in /usr/share/consolefonts/Uni2-VGA16.psf.gz /usr/share/consolefonts/Lat15-VGA16.psf.gz \
                   /usr/share/kbd/consolefonts/default8x16.psfu.gz; do
    if [ -f "$candidate" ]; then FONT=$candidate; break; fi
  done
fi
if [ -z "${FONT:-}" ]; then
  echo "render_screens: no 8x16 console font found; install console-setup-linux or set FONT=file.psf.gz" >&2
  exit 1
fi
mkdir -p doc/pictures
exec build/tools/screenshot/render-screens --font "$FONT" doc/pictures "$@"
