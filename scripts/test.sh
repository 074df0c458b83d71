#!/usr/bin/env bash
# What CI runs (.ci/run), and the README's test command:
#   1. installs the dependencies, checks that no function in src/ runs over 100 lines and that
#      every C++ file in src/ and tests/ follows .clang-format;
#   2. builds with AddressSanitizer and UBSan and runs every test headless;
#   3. builds the release configuration that players run (game, tools, tests and benchmarks
#      in one tree, the test programs' own sources unoptimised) and runs every test in it too,
#      so the build players run is a tested build;
#   4. replays a few stages in the release and the asan tree and compares their per-frame
#      hashes (scripts/compare-flavours.sh): both builds must play the same game;
#   5. starts the real game on the demo data with the dummy video and audio drivers until it
#      shows the title, stops it with SIGTERM and expects a clean exit that wrote its settings;
#   6. runs every benchmark program once, briefly, so none of them rots;
#   7. builds the threaded test programs with ThreadSanitizer and runs them (of the talk tests,
#      those where the script ticker meets the game's threads and quit signals);
#   8. gives each fuzz target a short run on its corpus, two targets at a time.
# SKIP_RELEASE=1, SKIP_TSAN=1 and SKIP_FUZZ=1 leave out steps 3-6, 7 and 8.
#
# Time on 2 cores (JOBS=2, taskset -c 0,1, fresh clone), goal at most 25 minutes with a warm
# compiler cache and 50 from an empty one. Measured 2026-12-16 on an 8-core 2.6 GHz machine with
# the other cores lightly loaded (the earlier figures of the same day, on a 2.1 GHz machine: 47.1
# and 18.4 minutes), the Debian packages already installed:
#   empty cache  31.3 min: asan build 9.8 (the release datagen included), asan tests 2.9,
#                release build 5.25, release tests 1.6, flavours compared 0.2, game run and
#                benchmarks 1.5, tsan build and tests 4.3, fuzz build and runs 5.8.
#   warm cache   11.8 min (a second fresh clone with the cache of earlier builds): asan build 0.4,
#                asan tests 3.0, release build 0.3, release tests 1.6, flavours compared 0.2, game
#                run and benchmarks 1.45, tsan 1.0, fuzz build and runs 3.7.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"
step() { echo "== $* ($(date +%T))"; }

step "dependencies"
bash scripts/install-deps.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Every flavour stops at any warning (GCC's and, in the fuzz build, clang's), so none piles up.
export GAME_WERROR=1

# No function in src/ runs over 100 lines (a second or so; fails before the build).
step "function length"
python3 scripts/check-function-length.py src

# Every C++ file in src/ and tests/ follows .clang-format (a second or so).
step "format"
bash scripts/check-format.sh

step "asan build"
bash scripts/build.sh asan
# One ctest test per GoogleTest suite: a suite's cases share one process (tests/SuiteTests.cmake).
step "asan tests"
(cd build/asan && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${SKIP_RELEASE:-0}" != "1" ]; then
  step "release build"
  bash scripts/build.sh release
  step "release tests"
  (cd build/release && ctest --output-on-failure -j "$jobs" --timeout 300)

  step "release and asan replays compared"
  bash scripts/compare-flavours.sh build/release build/asan

  step "release game run"
  bash scripts/smoke-game.sh build/release

  step "benchmarks, once each"
  for src in bench/*.cpp; do
    name="bench_$(basename "$src" .cpp)"
    echo "bench: $name"
    if ! "build/release/bench/$name" --benchmark_min_time=0.001 > "build/release/$name.log" 2>&1; then
      tail -n 40 "build/release/$name.log"
      echo "bench: $name failed" >&2
      exit 1
    fi
  done
fi

if [ "${SKIP_TSAN:-0}" != "1" ]; then
  # Only the programs whose tests run threads: the sound workers, the decompression pool, the
  # images decoded ahead at start-up and the score-server clients.
  step "tsan build and threaded tests"
  tsan_tests=(test_engine_sound test_engine_files test_engine_resources test_online test_talk)
  # Of the talk tests, the suites where the script ticker meets the game's threads and its quit
  # signals (the others run one thread).
  declare -A tsan_filter=([test_talk]="SlowInstructionTest.*:TalkQuitTest.*:ScriptQuitTest.*")
  # exit_with_busy_pool is the child program that test_engine_files starts; the talk's quit test
  # plays the demo data.
  bash scripts/build.sh tsan --target "${tsan_tests[@]}" exit_with_busy_pool demo_data
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
  for name in "${tsan_tests[@]}"; do
    echo "tsan: $name"
    if ! (cd build/tsan && "tests/$name" --gtest_brief=1 --gtest_filter="${tsan_filter[$name]:-*}" \
          > "$name.log" 2>&1); then
      tail -n 60 "build/tsan/$name.log"
      echo "tsan: $name failed; the whole report is in build/tsan/$name.log" >&2
      exit 1
    fi
    tail -n 1 "build/tsan/$name.log"
  done
fi

if [ "${SKIP_FUZZ:-0}" != "1" ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  step "fuzz"
  bash scripts/build.sh fuzz --target fuzz_all
  crashes="build/fuzz/crashes"
  mkdir -p "$crashes"
  # One target's short run on a copy of its corpus; its log is build/fuzz/<name>.log.
  fuzz_one() {
    local target="$1" name="$2" work status=0
    work="$(mktemp -d)"
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name"/. "$work"/
    # A target's dictionary (fuzz/<name>.dict) holds the names its inputs reach the parser through.
    local dict=()
    [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
    "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix="$crashes/$name-" "$work" > "build/fuzz/$name.log" 2>&1 || status=$?
    rm -rf "$work"
    return "$status"
  }
  # Two at a time: each run is one process on one core.
  pids=(); names=(); failed=()
  finish_running() {
    local i
    for i in "${!pids[@]}"; do
      if wait "${pids[$i]}"; then
        echo "fuzz: ${names[$i]}: $(tail -n 1 "build/fuzz/${names[$i]}.log")"
      else
        failed+=("${names[$i]}")
      fi
    done
    pids=(); names=()
  }
  for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"; name="${name#fuzz_}"
    fuzz_one "$target" "$name" &
    pids+=("$!"); names+=("$name")
    [ "${#pids[@]}" -ge "${FUZZ_PARALLEL:-2}" ] && finish_running
  done
  finish_running
  for name in "${failed[@]}"; do
    tail -n 40 "build/fuzz/$name.log"
    echo "fuzz: $name found a failure; the input is in $crashes" >&2
  done
  [ "${#failed[@]}" -eq 0 ] || exit 1
fi
step "done"
