#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>:
#   release  optimised game, tools, tests and benchmarks (what players run)
#   asan     tests with AddressSanitizer and UBSan
#   tsan     tests with ThreadSanitizer (CI builds and runs only the threaded test programs)
#   fuzz     libFuzzer targets with clang
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
shift || true
jobs="${JOBS:-$(nproc)}"
# The compiler cache keys objects by paths relative to the checkout and not by the build
# folder, so a clone in another folder (CI on the machine that built the same sources)
# reuses every object whose sources and flags are the same.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

release_args=(-DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=ON -DGAME_BUILD_BENCH=ON)
# GAME_WERROR=1 in the environment: warnings stop the build (CI sets it), in this flavour and in
# the release tree that builds the sanitizer trees' datagen.
if [ "${GAME_WERROR:-0}" = "1" ]; then release_args+=(-DGAME_WERROR=ON); fi
sanitizer_flags=(-DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1")
case "$flavour" in
  release) args=("${release_args[@]}") ;;
  # The sanitizer trees compile at -O1 with line tables only: the sanitizers' reports name
  # functions, files and lines all the same, the tests run about twice as fast as at -O0, and
  # the compiler writes far less debug information. Asserts stay on (no NDEBUG).
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug "${sanitizer_flags[@]}" -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug "${sanitizer_flags[@]}" -DGAME_SANITIZE_THREAD=ON -DGAME_BUILD_BENCH=OFF) ;;
  # Line tables are all a fuzz report's stack needs.
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
                 -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_BUILD_DATA=OFF) ;;
  *) echo "usage: scripts/build.sh [release|asan|tsan|fuzz] [cmake --build args...]" >&2; exit 2 ;;
esac

if [ "${GAME_WERROR:-0}" = "1" ]; then args+=(-DGAME_WERROR=ON); fi

# The sanitizer trees generate their demo data with the release tree's datagen (several times
# faster than one built with the sanitizers), which is built first.
if [ "$flavour" = asan ] || [ "$flavour" = tsan ]; then
  cmake -S . -B build/release -G Ninja "${release_args[@]}" >/dev/null
  cmake --build build/release -j "$jobs" --target datagen
  args+=(-DGAME_DATAGEN="$PWD/build/release/tools/datagen/datagen")
fi

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "$jobs" "$@"
