#!/usr/bin/env bash
# Runs the built game (scripts/smoke-game.sh <build folder>) on its demo data with the dummy
# video and audio drivers until it has shown the title for a while, stops it with SIGTERM
# as a session manager would, and checks that it shut down cleanly: exit status 0, its
# settings ("save/KeyMap.ini") and its log ("save/Log.txt") written.
set -euo pipefail
build="${1:?usage: scripts/smoke-game.sh <build folder>}"
cd "$build"
rm -rf save
log="game-smoke.log"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./game > "$log" 2>&1 &
pid=$!
# The title is up once the game logs it; a slow machine gets a minute.
for _ in $(seq 1 600); do
  grep -q "the title shows" "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "the title shows" "$log"; then
  cat "$log"
  echo "smoke: the game did not reach the title" >&2
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
fi
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "smoke: the game exited with status $status after SIGTERM" >&2
  exit 1
fi
for file in save/KeyMap.ini save/Log.txt; do
  if [ ! -s "$file" ]; then
    cat "$log"
    echo "smoke: $file was not written" >&2
    exit 1
  fi
done
echo "smoke: the game reached the title and shut down cleanly on SIGTERM"
