#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent: packages already present are left alone; apt's lists are refreshed once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libgmp-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libglm-dev nlohmann-json3-dev
  libsqlite3-dev libsodium-dev
  libpq-dev libhiredis-dev
  libcurl4-openssl-dev zlib1g-dev
  libboost-dev libssl-dev openssl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  iso-flags-png-320x240 fonts-noto-core
)

# The word lists and icon set come from npm; use the machine's Node.js where one exists.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
