#!/usr/bin/env bash
# Installs the Debian packages the whole system builds, tests and runs with. Idempotent: does
# nothing when everything is present, refreshes the package index only when something is
# missing. Run as root (or through sudo).
set -euo pipefail

packages=(
  # toolchain and build
  build-essential g++ cmake ninja-build pkg-config git
  # build speed: compiler cache and linker
  ccache mold
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # compression and images
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libsquish-dev
  # window, GL, sound, input
  libsdl2-dev libglew-dev libgl-dev libfaudio-dev
  # sound and movie decoding
  libogg-dev libvorbis-dev libvpx-dev libwebm-dev libyuv-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  # online
  libcurl4-openssl-dev
  # bitmap font generation
  libfreetype-dev fonts-ipafont-gothic
  # benchmarks only
  rapidjson-dev liblua5.4-dev
  # headless GL for tests
  xvfb xauth libgl1-mesa-dri libglx-mesa0
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
