#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Vantage needs.
# Run as root on a fresh Debian 12 machine; safe to run again.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  liblua5.4-dev
  nlohmann-json3-dev libglm-dev
  libstb-dev libmpg123-dev zlib1g-dev
  libcurl4-openssl-dev libzip-dev libssl-dev zip unzip curl
  libcpp-httplib-dev nginx
  libtweeny-dev
  libbullet-dev libtinyobjloader-dev
  clang-14 libclang-rt-14-dev
  chromium chromium-driver
)

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
