#!/usr/bin/env bash
# Uploads per second and their p99 through HAProxy to 1, 2 and 4 servers on one PostgreSQL and one Redis,
# beside one server on SQLite, measured in one run on loopback with bench_server_load.
#   bench/cluster_load.sh [BUILD_DIR] [SECONDS] [CONNECTIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-5}
connections=${3:-64}
work=$(mktemp -d)
chmod 755 "$work"
server_pids=()
proxy_pid=""
stop_servers() {
  for pid in "${server_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pids=()
  if [[ -n $proxy_pid ]]; then kill "$proxy_pid" 2>/dev/null || true; wait "$proxy_pid" 2>/dev/null || true; fi
  proxy_pid=""
}
finish() {
  stop_servers
  bash tests/backend/shared/storage.sh stop "$work/store" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT
bash tests/backend/shared/storage.sh start "$work/store" >/dev/null
read -r pg_port redis_port <"$work/store/ports"

# Starts a server with the given store options; sets port to where it listens (not run in a subshell, so
# the server's process is remembered and stopped).
start_server() {
  local log="$work/server${#server_pids[@]}.log" out="$work/server${#server_pids[@]}.out"
  "$build/bin/quenvale-server" --listen 127.0.0.1:0 --threads 4 --without-word-lists \
    --max-connections-per-address 0 --new-identities-per-hour 0 --trusted-proxy 127.0.0.1 "$@" >"$out" 2>"$log" &
  server_pids+=($!)
  for _ in $(seq 100); do
    grep -q '^listening ' "$out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening .*:\([0-9]*\)$/\1/p' "$out")
}

measure() {
  local label=$1 port=$2
  printf '%-28s ' "$label"
  "$build/bin/bench_server_load" "$port" upload "$connections" "$seconds" 100000
}

start_server --db "$work/server.db"
measure "SQLite, 1 server" "$port"
stop_servers

for n in 1 2 4; do
  name="bench$n"
  createdb -h 127.0.0.1 -p "$pg_port" -U postgres "$name"
  backends=""
  for ((i = 0; i < n; ++i)); do
    start_server --db "postgresql://postgres@127.0.0.1:$pg_port/$name" --ranks "redis://127.0.0.1:$redis_port/$n"
    backends+="  server s$i 127.0.0.1:$port"$'\n'
  done
  front=$((30000 + RANDOM % 2000))
  printf 'global\n  maxconn 4000\ndefaults\n  mode http\n  timeout connect 5s\n  timeout client 30s\n  timeout server 30s\n  option forwardfor\nfrontend f\n  bind 127.0.0.1:%s\n  default_backend b\nbackend b\n  balance roundrobin\n%s' \
    "$front" "$backends" >"$work/haproxy$n.cfg"
  haproxy -f "$work/haproxy$n.cfg" -db >"$work/haproxy$n.log" 2>&1 &
  proxy_pid=$!
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$front") 2>/dev/null && break
    sleep 0.1
  done
  measure "PostgreSQL + Redis, $n" "$front"
  stop_servers
done
