#!/usr/bin/env bash
# Renders the screenshot scenarios of this folder (all, or the NAMEs given) into OUT/shots/ (default
# /tmp/quenvale-shots), each in a fresh save folder, on the software renderer without a display.
#   render.sh [OUT [NAME...]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${QUENVALE:-$here/../../build/bin/quenvale}"
out="${1:-/tmp/quenvale-shots}"
shift || true
names=("$@")
mkdir -p "$out/shots"
cd "$out"
for scenario in "$here"/*.scenario; do
  name="$(basename "$scenario" .scenario)"
  if ((${#names[@]})) && [[ " ${names[*]} " != *" $name "* ]]; then
    continue
  fi
  data="$(mktemp -d)"
  case "$name" in
    save-set-aside) head -c 4096 /dev/urandom > "$data/preferences.db" ;;
    import-refused)
      # The save to damage comes from a game of its own, whose folder goes with it.
      source_data="$(mktemp -d)"
      printf 'tap 270 480\nframes 4\nexport shots/damaged-export.txt\n' |
        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data "$source_data" --scenario /dev/stdin >/dev/null
      rm -rf "$source_data"
      text="$(cat shots/damaged-export.txt)"
      c="${text:12:1}"; [[ $c == A ]] && c=B || c=A
      printf '%s' "${text:0:12}$c${text:13}" > shots/damaged-export.txt ;;
  esac
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data "$data" --scenario "$scenario" ||
    echo "$name: exit $?" >&2
  rm -rf "$data"
done
ls "$out/shots"
