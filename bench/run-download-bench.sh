#!/usr/bin/env bash
# Builds the download benchmark (RelWithDebInfo) and runs it: `vantage download` beside
# `curl -C - -o`, both resuming a 200 MB file from nginx on loopback from its first half, five
# interleaved repetitions.
#   bench/run-download-bench.sh [build dir, default build-bench] [extra benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target download_bench vantage
"$dir/bench/download_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
