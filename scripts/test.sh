#!/usr/bin/env bash
# Installs what the build needs, then builds and runs every test twice: a normal build, and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer; then the threaded tests once more
# with ThreadSanitizer; then runs every fuzz target briefly (scripts/fuzz.sh, clang;
# VANTAGE_FUZZ_SECONDS each, 0 skips the stage).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VANTAGE_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
fi

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "== normal build =="
# Line tables only: stack traces keep their file and line, and the build takes a third less time.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

echo "== sanitizer build (ASan + UBSan) =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTAGE_SANITIZE=ON -DVANTAGE_BENCH=OFF

echo "== thread sanitizer (the threaded tests only) =="
# The tests where other threads log, publish, post to the engine and hand work back: built with
# ThreadSanitizer alone, kept short.
unset ASAN_OPTIONS UBSAN_OPTIONS
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
tsan_tests=(engine/engine_core_tests io/engine_io_tests web/engine_web_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  -DVANTAGE_TSAN=ON -DVANTAGE_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]##*/}"
for t in "${tsan_tests[@]}"; do
  (cd "build-tsan/tests/$(dirname "$t")" && "./$(basename "$t")" --gtest_brief=1)
done

if [ "${VANTAGE_FUZZ_SECONDS:-5}" != 0 ]; then
  echo "== fuzz targets (libFuzzer, ASan + UBSan), ${VANTAGE_FUZZ_SECONDS:-5} s each =="
  bash scripts/fuzz.sh
fi
