#!/usr/bin/env bash
# Installs what only the tests need on top of scripts/install-deps.sh: a headless browser for the web
# page's tests, an English word list for the name rules' false-refusal check, and matplotlib for the
# progression plots (tools/plot_progression.py, an operator's tool). A player's install (scripts/play.sh)
# never gets these.
# Idempotent: packages already present are left alone; apt's lists are refreshed once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

packages=(
  chromium
  wamerican
  python3-matplotlib
)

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
