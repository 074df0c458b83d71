#!/usr/bin/env bash
# Plays the same stages in two build trees (by default the release tree players run and the
# AddressSanitizer tree the tests run in) and compares their per-frame lines: the frame hash
# covers the whole stage state, so any difference between the optimised and the instrumented
# build (uninitialised data, an unspecified evaluation order, a floating-point contraction)
# shows as the first frame whose lines differ.
#   scripts/compare-flavours.sh [TREE_A [TREE_B]]   (default build/release build/asan)
# Each tree needs its replay tool and demo data built. Every run is compared; the status is 1
# when any differed (each such run prints its first differing frame from both trees).
set -euo pipefail
cd "$(dirname "$0")/.."
tree_a="${1:-build/release}"
tree_b="${2:-build/asan}"
frames="${COMPARE_FRAMES:-1500}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The arena has no input script of its own: she walks a second each way, which keeps her in
# play at level 1 for most of the run (at level 60 the waves end her run in a few hundred
# frames, and the result board's frames follow).
arena_input="$work/arena.txt"
for _ in $(seq 1 "$(( (frames + 119) / 120 ))"); do
  for _ in $(seq 1 60); do echo "RIGHT"; done
  for _ in $(seq 1 60); do echo "LEFT"; done
done > "$arena_input"

# name, stage, level, frames, input: the boss demo runs its whole script, to the boss's end.
runs=(
  "arena-level-1 1_1 1 $frames $arena_input"
  "arena-level-60 1_1 60 $frames $arena_input"
  "first-stage-boss 1_2 1 $(( frames > 4100 ? frames : 4100 )) tools/replay/inputs/1_2.txt"
  "showcase-8_7 8_7 1 $frames tools/replay/inputs/8_7.txt"
)

status=0
for run in "${runs[@]}"; do
  read -r name stage level run_frames input <<< "$run"
  for side in a b; do
    tree="$tree_a"
    [ "$side" = b ] && tree="$tree_b"
    out="$work/$name.$side.txt"
    if ! "$tree/replay" --data "$tree/data" --stage "$stage" --seed 1 --level "$level" --input "$input" \
        --frames "$run_frames" --kinds game > "$out" 2> "$out.err"; then
      echo "compare-flavours: $name: the replay in $tree failed:" >&2
      tail -n 20 "$out.err" >&2
      exit 1
    fi
  done
  a="$work/$name.a.txt"
  b="$work/$name.b.txt"
  if cmp -s "$a" "$b"; then
    echo "compare-flavours: $name ($stage, level $level, $run_frames frames): the same in both trees"
    continue
  fi
  # Line N holds frame N; past the last frame comes the final state.
  # cmp names the first line that differs, or the last whole line of the shorter output.
  report="$(cmp "$a" "$b" 2>&1 || true)"
  line="$(sed -n 's/.* line \([0-9]*\).*/\1/p' <<< "$report")"
  case "$report" in *EOF*) line=$(( line + 1 )) ;; esac
  echo "compare-flavours: $name ($stage, level $level): the trees differ first at frame $line" >&2
  echo "  $tree_a: $(sed -n "${line}p" "$a")" >&2
  echo "  $tree_b: $(sed -n "${line}p" "$b")" >&2
  status=1
done
exit "$status"
