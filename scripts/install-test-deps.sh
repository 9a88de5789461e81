#!/usr/bin/env bash
# Installs what only the tests need on top of scripts/install-deps.sh: a headless browser for the web
# page's tests, an English word list for the name rules' false-refusal check, matplotlib for the
# progression plots (tools/plot_progression.py, an operator's tool), and the database servers and
# load balancer the shared-storage tests and scripts/serve-cluster.sh start in folders of their own. A
# player's install (scripts/play.sh) never gets these. The packages' own system services stay stopped and
# disabled: the tests run their own instances on loopback ports.
# Idempotent: packages already present are left alone; apt's lists are refreshed once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

packages=(
  chromium
  wamerican
  python3-matplotlib
  postgresql
  redis-server
  haproxy
)
services=(postgresql redis-server haproxy)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
if ((${#missing[@]})); then
  $sudo apt-get update
  # Where no policy says otherwise, the packages' scripts may not start their services during the install.
  policy=/usr/sbin/policy-rc.d
  placed=""
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    placed=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" || {
    [[ -n $placed ]] && $sudo rm -f "$policy"
    exit 1
  }
  [[ -n $placed ]] && $sudo rm -f "$policy"
fi

# Under systemd the units are enabled by the packages: stop them and keep them off at boot.
if [[ -d /run/systemd/system ]] && command -v systemctl >/dev/null 2>&1; then
  for unit in "${services[@]}"; do
    if systemctl is-enabled --quiet "$unit" 2>/dev/null || systemctl is-active --quiet "$unit" 2>/dev/null; then
      $sudo systemctl disable --now "$unit" >/dev/null 2>&1 || true
    fi
  done
fi
