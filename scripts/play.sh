#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: install everything, build, and start the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/quenvale "$@"
