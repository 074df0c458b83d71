#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>:
#   release  optimised game, tools and benchmarks
#   asan     tests (and the benchmarks, built only) with AddressSanitizer and UBSan (what CI runs)
#   fuzz     libFuzzer targets with clang
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
shift || true
jobs="${JOBS:-$(nproc)}"

case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=ON -DGAME_BUILD_BENCH=ON) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=ON) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_DATA=OFF) ;;
  *) echo "usage: scripts/build.sh [release|asan|fuzz] [cmake --build args...]" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "$jobs" "$@"
