#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: install everything, build, run every test.
# Arguments go to CMake (CI passes -DQUENVALE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-test-deps.sh
bash scripts/build.sh "$@"
ctest --test-dir build --output-on-failure -j "$(nproc)"
