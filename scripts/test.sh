#!/usr/bin/env bash
# Installs the dependencies, builds with AddressSanitizer and UBSan, runs every test
# headless, then gives each fuzz target a short run on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh asan

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd build/asan && ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300)

if [ "${SKIP_FUZZ:-0}" != "1" ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  bash scripts/build.sh fuzz --target fuzz_all
  crashes="build/fuzz/crashes"
  mkdir -p "$crashes"
  for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"; name="${name#fuzz_}"
    corpus="fuzz/corpus/$name"
    work="$(mktemp -d)"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzz: $name"
    if "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 \
         -artifact_prefix="$crashes/$name-" "$work" > "build/fuzz/$name.log" 2>&1; then
      tail -n 1 "build/fuzz/$name.log"
      rm -rf "$work"
    else
      tail -n 40 "build/fuzz/$name.log"
      echo "fuzz: $name found a failure; the input is in $crashes" >&2
      rm -rf "$work"
      exit 1
    fi
  done
fi
