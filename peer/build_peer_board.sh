#!/usr/bin/env bash
# build_peer_board.sh PEER OUT: builds the peer board (EleBBS, from PEER's
# build.sh) once into OUT for the tests beside it, and leaves the outcome in
# OUT/outcome for them to read: "built", "skip: <why>" or "failed: <why>".
# Exit 0 when built, 77 when the tests are to skip (no PEER folder here, or
# the build's Debian packages are missing and cannot be installed), 1 when
# the build itself failed (its log is printed). Runs of it in parallel wait
# for one another; a run over a finished build takes a tenth of a second.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PEER OUT" >&2; exit 2; }
peer=$1
out=$2
mkdir -p "$out"
outcome() { printf '%s\n' "$1" > "$out/outcome"; echo "$1"; }
if [ ! -x "$peer/build.sh" ] || [ ! -x "$peer/make-board.sh" ]; then
  outcome "skip: no peer board here ($peer holds no build.sh and make-board.sh)"
  exit 77
fi
exec 9> "$out.lock"
flock 9
log=$out.log
if "$peer/build.sh" "$out" > "$log" 2>&1; then
  outcome "built"
  tail -n 1 "$log"
  exit 0
fi
# build.sh installs its Debian packages itself; it fails before compiling
# anything when it may not (not root) or apt-get cannot.
if missing=$(grep -m 1 '^need root to install: ' "$log"); then
  outcome "skip: the peer board's Debian packages are missing (${missing#need root to install: }); scripts/setup.sh installs them as root"
  exit 77
fi
if grep -q '^== apt-get install ' "$log" && ! grep -q '^== cross compiler\|^== i386-linux RTL\|^== crt unit\|^== EleBBS source' "$log"; then
  outcome "skip: installing the peer board's Debian packages failed ($(tail -n 1 "$log"))"
  exit 77
fi
outcome "failed: the peer board did not build (log $log): $(tail -n 1 "$log")"
cat "$log" >&2
exit 1
