#!/usr/bin/env bash
# The include roots keep each layer from including the project's headers above it; system headers sit in
# /usr/include for everyone, so this checks that only the layers meant to see SDL (the front end and the
# app), SQLite and libsodium (the stores and device facts) and libcurl (the HTTP client) include them.
# A quoted include that climbs out of its folder ("../") or names an absolute path would find any header
# by its path, past the include roots, so none is allowed in the game, its tools or its server.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
check() {
  local what=$1 pattern=$2
  shift 2
  local hits
  hits=$(git grep -n -E "^\s*#\s*include\s*[<\"]($pattern)" -- "$@" || true)
  if [[ -n $hits ]]; then
    echo "$what is included outside the layers that may see it:"
    echo "$hits"
    status=1
  fi
}
check "SDL" 'SDL2?/|SDL[_a-z]*\.h' src ':!src/frontend' ':!src/app' tools
check "SQLite or libsodium" 'sqlite3\.h|sodium' src ':!src/platform/storage' ':!src/platform/services' tools
check "libcurl" 'curl/' src ':!src/platform/services' tools
climbing=$(git grep -n -E '^\s*#\s*include\s*"((\./)*\.\./|/)' -- src backend tools || true)
if [[ -n $climbing ]]; then
  echo "a quoted include climbs out of its folder or names an absolute path (name the header from its layer's root instead):"
  echo "$climbing"
  status=1
fi
exit $status
