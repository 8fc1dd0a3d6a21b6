#!/usr/bin/env bash
# Installs what the build needs, builds the `vantage` command, packs the built-in scripts and
# resources into a signed asset set, serves it on loopback as the local asset server, and plays
# the game headless on the built-in content against it. Extra arguments go to `vantage run`.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VANTAGE_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi
# VANTAGE_BUILD_DIR reuses another build folder (default: build).
build="${VANTAGE_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target vantage

play=build/play
mkdir -p "$play/data"
# A development key pair and archive password; a release build carries its own as build settings.
[ -f "$play/dev.key" ] || "$build/vantage" keygen --out "$play/dev"
export VANTAGE_ZIPPWD="${VANTAGE_ZIPPWD:-vantage-development}"
# Numbered past the build's own packaged lists, as a release's sets are.
"$build/vantage" pack --input content/resources --output "$play/server" --key "$play/dev.key" \
  --packaged content/addressables/FPS/Res/HotFix

port="${VANTAGE_PLAY_PORT:-18431}"
"$build/vantage" serve --root "$play/server" --port "$port" > "$play/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

# Paced in real time; the autoplay script ends the run (the limit is only a safety net).
"$build/vantage" run --data "$play/data" --seconds 300 --realtime --autoplay --progress --log "$play/run.log" \
  --asset-url "http://127.0.0.1:$port" --set "asset-public-key=$play/dev.pub" \
  --events "$play/events.jsonl" --native-log "$play/native.jsonl" "$@"
