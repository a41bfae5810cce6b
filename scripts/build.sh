#!/usr/bin/env bash
# scripts/build.sh <variant> [target...]: configures and builds one variant of the tree into
# build/<variant> (every target, or only the targets named).
#   normal  g++, every target (libraries, tests, Java bridge, benchmarks, demo)
#   asan    clang with AddressSanitizer + UndefinedBehaviorSanitizer, C++ targets and fuzz targets
#   tsan    clang with ThreadSanitizer, C++ targets
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-normal}
shift || true
jobs=${JOBS:-$(nproc)}
common=(-G Ninja -DVELQOR_WERROR=ON)
case "$variant" in
  normal) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
  asan)   opts=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                "-DVELQOR_SANITIZE=address;undefined" -DVELQOR_JAVA=OFF -DVELQOR_BENCH=OFF -DVELQOR_FUZZ=ON) ;;
  tsan)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                -DVELQOR_SANITIZE=thread -DVELQOR_JAVA=OFF -DVELQOR_BENCH=OFF) ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
cmake -S . -B "build/$variant" "${common[@]}" "${opts[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "build/$variant" -j "$jobs" "${targets[@]}"
