#!/usr/bin/env bash
# Installs what building and testing need, when something is missing.
# Debian or Ubuntu; needs root (or sudo) only when it has to install. As
# root, or where sudo is not installed, apt-get is run as it is.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev libcrypt-dev tmux locales
          # kavuser's JSON (header-only: a build dependency, none of the package)
          nlohmann-json3-dev
          # the fuzzers
          clang libclang-rt-dev
          # manual pages; the Debian package's dependencies; the README's pictures
          scdoc dpkg-dev file libpng-dev zlib1g-dev console-setup-linux)
# The peer board (EleBBS, built by the tests in peer/): its build's packages,
# only where its folder is at hand (../shared/peers/elebbs beside the
# repository, or beside the main working tree of a git worktree).
root=$(cd "$(dirname "$0")/.." && pwd)
peer_folders=("$root/../shared/peers/elebbs")
if common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
  peer_folders+=("$(dirname "$common")/../shared/peers/elebbs")
fi
for folder in "${peer_folders[@]}"; do
  if [ -x "$folder/build.sh" ]; then
    packages+=(fpc fpc-source-3.2.2 libc6-dev-i386 gcc-multilib binutils make patch python3)
    break
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" != 0 ] && command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
