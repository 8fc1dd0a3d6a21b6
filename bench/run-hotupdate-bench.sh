#!/usr/bin/env bash
# Builds the hot-update benchmark (RelWithDebInfo) and runs it: our full update (frames back to
# back, and paced at 60 fps with its longest frame) beside curl --parallel + unzip (curl's default
# connection limit, 8, 300, and a row that flushes to disk) and the floor, all from nginx on
# loopback, five interleaved repetitions; then the
# archive unpacking alone (unencrypted and AES-256), in its own run so that it cannot disturb
# the comparison.
#   bench/run-hotupdate-bench.sh [build dir, default build-bench] [extra benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target hotupdate_bench
"$dir/bench/hotupdate_bench" --benchmark_filter='Vantage|Curl|Floor' --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
"$dir/bench/hotupdate_bench" --benchmark_filter=Unpack "$@"
