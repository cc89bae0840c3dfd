#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the demo and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  ninja-build cmake clang libclang-rt-14-dev clang-format g++ git
  libcurl4-openssl-dev libssl-dev openssl libjsoncpp-dev zlib1g-dev libminizip-dev
  libx11-dev libxext-dev libxi-dev libxrandr-dev libxcursor-dev libxtst-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libpng-dev libjpeg-dev libgif-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-tlwg-loma-ttf fonts-noto-cjk fonts-noto-core fonts-dejavu-core
  aria2 libpugixml-dev pkg-config librsvg2-bin libisal-dev
  libglib2.0-dev dbus-daemon dbus-bin pulseaudio-utils
  chromium
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
