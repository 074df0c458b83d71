#!/usr/bin/env bash
# Checks that C++ sources follow .clang-format: with no argument every file under src/ and tests/
# (about a second), with `--changed REF` only those a change since REF touches and the new files
# git does not track yet (`--changed main` before a merge). Prints each place that differs and
# fails if any does; `clang-format -i FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--changed" ]; then
  mapfile -t files < <({ git diff --name-only --diff-filter=d "${2:?--changed needs a ref}" -- src tests
                         git ls-files --others --exclude-standard -- src tests; } |
                       grep -E '\.(cpp|h)$' | sort -u || true)
else
  mapfile -t files < <(find src tests -name '*.cpp' -o -name '*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0
printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format --dry-run -Werror
