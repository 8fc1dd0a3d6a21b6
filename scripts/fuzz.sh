#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan) in build-fuzz/ and runs each of
# them for a while on its seeds plus the corpus it grew before; any finding fails the run.
#
#   scripts/fuzz.sh                 every target, VANTAGE_FUZZ_SECONDS (default 5) each
#   scripts/fuzz.sh zip scene       only these targets
#   VANTAGE_FUZZ_SECONDS=600 scripts/fuzz.sh zip    one target for ten minutes
#
# Findings are kept as build-fuzz/fuzz/findings/<target>-crash-<sha1> (or -leak-, -timeout-,
# -oom-); docs/fuzzing.md says how to replay one and turn it into a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VANTAGE_FUZZ_SECONDS:-5}
jobs=${VANTAGE_FUZZ_JOBS:-$(nproc)}
dir=${VANTAGE_FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVANTAGE_FUZZ=ON -DVANTAGE_TESTS=OFF -DVANTAGE_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${VANTAGE_FUZZ_BUILD_JOBS:-$(nproc)}" --target vantage_fuzzers

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$dir/fuzz/targets.txt"
fi
for t in "${targets[@]}"; do
  [ -x "$dir/fuzz/${t}_fuzz" ] || { echo "fuzz: no target '$t' (see $dir/fuzz/targets.txt)" >&2; exit 2; }
done

mkdir -p "$dir/fuzz/findings" "$dir/fuzz/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target: its grown corpus first (new inputs are written there), then its seeds.
run_one() {
  local t=$1 d=$dir/fuzz
  mkdir -p "$d/$t/corpus"
  local dict=()
  [ -f "$d/$t.dict" ] && dict=("-dict=$d/$t.dict")
  if "$d/${t}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$d/findings/$t-" "${dict[@]}" \
       "$d/$t/corpus" "$d/$t/seeds" >"$d/logs/$t.log" 2>&1; then
    echo "fuzz $t: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$d/logs/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $t: FINDING (log: $d/logs/$t.log)"
    tail -n 60 "$d/logs/$t.log"
    return 1
  fi
}
export -f run_one
export dir seconds

status=0
summary=$dir/fuzz/logs/summary.txt
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | tee "$summary" || status=1
failed=$(grep -c '^fuzz .*: FINDING' "$summary" || true)
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
if [ $status -ne 0 ]; then
  echo "fuzz: findings in $dir/fuzz/findings/:" >&2
  ls "$dir/fuzz/findings" >&2
fi
exit $status
