#!/usr/bin/env bash
# Installs every build, test and data-generation dependency from Debian's packages.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format
  libsdl2-dev
  liblua5.2-dev libluabind-dev libboost-dev
  libzstd-dev zstd libmsgpack-cxx-dev picojson-dev librapidxml-dev
  libvorbis-dev libogg-dev libsamplerate0-dev libpng-dev zlib1g-dev
  libcurl4-openssl-dev libfreetype-dev fonts-vlgothic
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
