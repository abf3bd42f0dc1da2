#!/usr/bin/env bash
# build_peer_board_test.sh SCRIPT: what build_peer_board.sh makes of each way
# the peer board's build can end (a stand-in build.sh per case): its exit
# code and the outcome it leaves for the tests. A build that failed must not
# pass for a skip, nor missing packages for a failure.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# case NAME EXPECTED-EXIT EXPECTED-OUTCOME BUILD-SH-BODY ("" for no peer folder)
check() {
  local name=$1 want_exit=$2 want_outcome=$3 body=$4
  local peer=$work/$name/peer out=$work/$name/out
  mkdir -p "$work/$name"
  if [ -n "$body" ]; then
    mkdir -p "$peer"
    printf '#!/bin/sh\n%s\n' "$body" > "$peer/build.sh"
    printf '#!/bin/sh\n' > "$peer/make-board.sh"
    chmod +x "$peer/build.sh" "$peer/make-board.sh"
  fi
  "$script" "$peer" "$out" > "$work/$name/stdout" 2> "$work/$name/stderr"
  local got_exit=$?
  local got_outcome
  got_outcome=$(cat "$out/outcome" 2>/dev/null)
  want_outcome=${want_outcome//@LOG@/$out.log}
  want_outcome=${want_outcome//@PEER@/$peer}
  if [ "$got_exit" != "$want_exit" ] || [ "$got_outcome" != "$want_outcome" ]; then
    echo "FAIL $name: exit $got_exit (want $want_exit), outcome:"
    echo "  got:  $got_outcome"
    echo "  want: $want_outcome"
    status=1
  else
    echo "ok   $name"
  fi
}

check built 0 "built" 'echo "== elebbs"; echo "build time: 0.080 s"; exit 0'
check absent 77 "skip: no peer board here (@PEER@ holds no build.sh and make-board.sh)" ""
check not_root 77 \
  "skip: the peer board's Debian packages are missing (fpc gcc-multilib); scripts/setup.sh installs them as root" \
  'echo "== apt-get install fpc gcc-multilib"; echo "need root to install: fpc gcc-multilib" >&2; exit 1'
check apt_failed 77 \
  "skip: installing the peer board's Debian packages failed (E: Unable to locate package fpc)" \
  'echo "== apt-get install fpc"; echo "E: Unable to locate package fpc"; exit 1'
check compile_failed 1 \
  "failed: the peer board did not build (log @LOG@): elebbs.pas(12) Fatal: cannot find unit" \
  'echo "== cross compiler ppc386"; echo "elebbs.pas(12) Fatal: cannot find unit"; exit 1'
check compile_failed_after_install 1 \
  "failed: the peer board did not build (log @LOG@): ppc386 not built" \
  'echo "== apt-get install fpc"; echo "== cross compiler ppc386"; echo "ppc386 not built"; exit 1'
exit $status
