#!/usr/bin/env bash
# The shared store the server's tests run a second time on: a PostgreSQL cluster and a Redis, each in a
# folder of its own under DIR and on a free loopback port, for the length of one test run.
#   storage.sh start DIR   initdb, postgres and redis-server; DIR/ports then holds "PGPORT REDISPORT"
#   storage.sh stop DIR    stops both and removes DIR
# PostgreSQL refuses to run as root, so under root its programs run as the postgres user the package made.
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder}
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[[ -x $pg_bin/postgres ]] || { echo "no PostgreSQL server in /usr/lib/postgresql (scripts/install-test-deps.sh installs it)"; exit 1; }

as_postgres() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A loopback port nothing listens on now.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 12000))  # below the ephemeral range
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "no free port" >&2
  return 1
}

stop() {
  if [[ -d $dir/pg/data ]]; then
    as_postgres "$pg_bin/pg_ctl" -D "$dir/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [[ -s $dir/redis/redis.pid ]]; then
    kill "$(cat "$dir/redis/redis.pid")" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$(cat "$dir/redis/redis.pid" 2>/dev/null)" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -rf "$dir"
}

case "$command" in
  stop) stop ;;
  start)
    stop
    mkdir -p "$dir/pg" "$dir/redis"
    chmod 755 "$dir"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$dir/pg"
    as_postgres test -x "$dir/pg" || { echo "the postgres user cannot reach $dir (a folder above it is closed)"; exit 1; }
    as_postgres "$pg_bin/initdb" -D "$dir/pg/data" -U postgres -A trust -E UTF8 --no-sync >"$dir/pg/initdb.log" 2>&1 ||
      { cat "$dir/pg/initdb.log"; exit 1; }
    started=""
    for _ in 1 2 3; do
      pg_port=$(free_port)
      # Durable commits as in production; loopback only, no Unix socket outside the folder.
      if as_postgres "$pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -t 30 \
        -o "-h 127.0.0.1 -p $pg_port -k $dir/pg -c max_connections=400 -c shared_buffers=64MB" start >/dev/null 2>&1; then
        started=1
        break
      fi
    done
    [[ -n $started ]] || { cat "$dir/pg/server.log"; exit 1; }
    started=""
    for _ in 1 2 3; do
      redis_port=$(free_port)
      redis-server --bind 127.0.0.1 --port "$redis_port" --dir "$dir/redis" --daemonize yes \
        --pidfile "$dir/redis/redis.pid" --logfile "$dir/redis/redis.log" --save "" --appendonly no \
        --databases 4096 --protected-mode yes
      for _ in $(seq 50); do
        if [[ -s $dir/redis/redis.pid ]] && (exec 3<>"/dev/tcp/127.0.0.1/$redis_port") 2>/dev/null; then
          started=1
          break 2
        fi
        sleep 0.1
      done
    done
    [[ -n $started ]] || { cat "$dir/redis/redis.log"; exit 1; }
    echo "$pg_port $redis_port" >"$dir/ports"
    echo "PostgreSQL on 127.0.0.1:$pg_port, Redis on 127.0.0.1:$redis_port"
    ;;
  *) echo "usage: storage.sh start|stop DIR"; exit 2 ;;
esac
