#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: install everything, build, and start the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ -x build/src/app/quenvale ]]; then
  exec build/src/app/quenvale "$@"
fi
# Until the window exists, play a sample scenario headless.
exec build/tools/quenvale-headless --scenario tools/headless/sample.scenario "$@"
