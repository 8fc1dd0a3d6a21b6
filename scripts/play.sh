#!/usr/bin/env bash
# Installs what the build needs, builds the `vantage` command and plays the game headless on
# the built-in content. Extra arguments go to `vantage run`.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VANTAGE_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vantage

data=build/play-data
mkdir -p "$data"
./build/vantage run --data "$data" --frames 600 --log build/play.log "$@"
