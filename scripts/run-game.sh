#!/usr/bin/env bash
# Installs the dependencies, builds the game with its demo data and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release --target game demo_data
exec ./build/release/game "$@"
