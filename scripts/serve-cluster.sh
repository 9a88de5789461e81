#!/usr/bin/env bash
# Several game servers on one machine, as an operator whose players outgrow one server runs them: a
# PostgreSQL cluster in a folder of its own, a Redis, N servers (default 2) on that database and those
# ranks, and HAProxy in front of them, all on loopback. Prints where the game connects; Ctrl-C (or the
# end of the script) stops them all.
#
# QUENVALE_CLUSTER_DIR (default build/cluster) keeps the database between runs; QUENVALE_CLUSTER_PORT
# (default 8080) is where HAProxy listens.
set -euo pipefail
cd "$(dirname "$0")/.."
servers=${1:-2}
[[ $servers =~ ^[0-9]+$ ]] && ((servers >= 1 && servers <= 32)) || { echo "usage: serve-cluster.sh [N] (1 to 32 servers)"; exit 2; }
bash scripts/install-test-deps.sh
bash scripts/build.sh

dir=$(realpath -m "${QUENVALE_CLUSTER_DIR:-build/cluster}")
front_port=${QUENVALE_CLUSTER_PORT:-8080}
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
pg_port=55432
redis_port=56379
as_postgres() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pids=()
stop_all() {
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  [[ -s $dir/redis/redis.pid ]] && kill "$(cat "$dir/redis/redis.pid")" 2>/dev/null || true
  [[ -d $dir/pg/data ]] && as_postgres "$pg_bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  echo "cluster stopped"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/pg" "$dir/redis" "$dir/logs"
chmod 755 "$dir"
[[ $(id -u) -eq 0 ]] && chown postgres: "$dir/pg"
if [[ ! -d $dir/pg/data ]]; then
  as_postgres "$pg_bin/initdb" -D "$dir/pg/data" -U postgres -A trust -E UTF8 >"$dir/logs/initdb.log"
fi
as_postgres "$pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w \
  -o "-h 127.0.0.1 -p $pg_port -k $dir/pg -c max_connections=200" start >/dev/null
psql_cmd=(psql -h 127.0.0.1 -p "$pg_port" -U postgres -tAq)
if [[ -z $("${psql_cmd[@]}" -c "SELECT 1 FROM pg_database WHERE datname = 'quenvale'") ]]; then
  createdb -h 127.0.0.1 -p "$pg_port" -U postgres quenvale
fi
db="postgresql://postgres@127.0.0.1:$pg_port/quenvale"

redis-server --bind 127.0.0.1 --port "$redis_port" --dir "$dir/redis" --daemonize yes \
  --pidfile "$dir/redis/redis.pid" --logfile "$dir/redis/redis.log" --save "" --appendonly no
ranks="redis://127.0.0.1:$redis_port"

backends=""
for ((i = 0; i < servers; ++i)); do
  port=$((18100 + i))
  build/bin/quenvale-server --listen "127.0.0.1:$port" --db "$db" --ranks "$ranks" --threads 2 \
    --trusted-proxy 127.0.0.1 >"$dir/logs/server$i.out" 2>"$dir/logs/server$i.log" &
  pids+=($!)
  backends+="  server s$i 127.0.0.1:$port check"$'\n'
done
for ((i = 0; i < servers; ++i)); do
  for _ in $(seq 100); do
    grep -q '^listening ' "$dir/logs/server$i.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^listening ' "$dir/logs/server$i.out" || { echo "server $i did not start:"; cat "$dir/logs/server$i.log"; exit 1; }
done

cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn 4000
defaults
  mode http
  timeout connect 5s
  timeout client 30s
  timeout server 30s
  option forwardfor
frontend game
  bind 127.0.0.1:$front_port
  default_backend servers
backend servers
  balance roundrobin
  option httpchk GET /healthz
$backends
CFG
haproxy -f "$dir/haproxy.cfg" -db >"$dir/logs/haproxy.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$front_port") 2>/dev/null && break
  sleep 0.1
done

echo "$servers servers on $db with ranks in $ranks, behind HAProxy"
echo "the game connects to: http://127.0.0.1:$front_port/backend/quenvale"
echo "  build/bin/quenvale --server http://127.0.0.1:$front_port/backend/quenvale"
echo "logs in $dir/logs; Ctrl-C stops everything"
wait "${pids[-1]}"
