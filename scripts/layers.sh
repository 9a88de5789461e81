#!/usr/bin/env bash
# Prints the layers' link graph, one line a layer: the layers it links directly, read from CMake's own
# graph of the targets, so it shows what the build enforces. Needs a configured build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --graphviz="$out/layers.dot" "$build" >/dev/null
declare -A name
while read -r node label; do name[$node]=$label; done < <(
  sed -n 's/^ *"\(node[0-9]*\)" \[ label = "\([^"]*\)".*/\1 \2/p' "$out/layers.dot")
declare -A links
while read -r from to; do
  [[ ${name[$from]} == quenvale_* && ${name[$to]} == quenvale_* ]] || continue
  [[ " ${links[$from]:-} " == *" ${name[$to]} "* ]] || links[$from]="${links[$from]:-} ${name[$to]}"
done < <(sed -n 's/^ *"\(node[0-9]*\)" -> "\(node[0-9]*\)".*/\1 \2/p' "$out/layers.dot")
for node in "${!name[@]}"; do
  [[ ${name[$node]} == quenvale_* ]] && printf '%-18s ->%s\n' "${name[$node]}" "${links[$node]:-}"
done | sort -u
