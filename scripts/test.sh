#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. a normal build running every test (C++, Java, end-to-end, benchmark smoke runs), then
#      installed and packaged, with applications built on the install and on the packages;
#   2. an AddressSanitizer + UndefinedBehaviorSanitizer build running the C++ tests and the fuzz targets briefly;
#   3. a ThreadSanitizer build running the tests labelled concurrency.
# Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

echo "== normal build"
scripts/build.sh normal
ctest --test-dir build/normal -j "$jobs" --output-on-failure --no-tests=error

echo "== install, Debian packages and applications built on them"
scripts/consumer.sh build/normal

echo "== address + undefined-behaviour sanitizer build"
scripts/build.sh asan
ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error -L cpp
scripts/fuzz.sh build/asan

echo "== thread sanitizer build (concurrency tests)"
scripts/build.sh tsan
ctest --test-dir build/tsan -j "$jobs" --output-on-failure --no-tests=error -L concurrency
echo "== all tests passed"
