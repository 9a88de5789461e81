#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: install everything, build, and start the game, with a local
# game server beside it on loopback (its database, a local CA and a loopback certificate live next to the
# game's save). The server stops when the game does.
#
# QUENVALE_SERVER_LISTEN (default 127.0.0.1:8443) moves the server; QUENVALE_NO_SERVER=1 plays without it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

# The save folder the game uses: --data DIR when given, else SDL's per-user folder.
save="${XDG_DATA_HOME:-$HOME/.local/share}/Quenvale/Quenvale"
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  case "${args[i]}" in
    --data) ((i + 1 < ${#args[@]})) && save="${args[i + 1]}" ;;
    --data=*) save="${args[i]#--data=}" ;;
  esac
done
server_dir="$save/server"

# A CA of this machine's own and a certificate for loopback signed by it, made once; the certificate is
# made again when it is missing or runs out within a day.
make_certificates() {
  (
    umask 077
    mkdir -p "$server_dir"
    cd "$server_dir"
    if [[ ! -s ca.pem || ! -s ca.key ]]; then
      openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
        -days 3650 -subj "/CN=Quenvale local CA ($(uname -n))" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
      rm -f server.pem
    fi
    if [[ ! -s server.pem || ! -s server.key ]] || ! openssl x509 -in server.pem -noout -checkend 86400 >/dev/null; then
      printf 'subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' >server.ext
      openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
        -subj "/CN=Quenvale loopback" 2>/dev/null
      openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 -extfile server.ext \
        -out server.pem 2>/dev/null
      rm -f server.csr server.ext
    fi
  )
}

server_pid=""
server_url=""
stop_server() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    echo "quenvale-server stopped"
  fi
  server_pid=""
}

start_server() {
  make_certificates
  local log="$server_dir/server.log"
  : >"$log"
  build/bin/quenvale-server --listen "${QUENVALE_SERVER_LISTEN:-127.0.0.1:8443}" --db "$server_dir/server.db" \
    --tls-cert "$server_dir/server.pem" --tls-key "$server_dir/server.key" --threads 2 >>"$log" 2>&1 &
  server_pid=$!
  # Its first line on standard output, "listening HOST:PORT", says where it listens, with the port it chose
  # when asked for port 0; give it five seconds.
  local line address host port
  for _ in $(seq 50); do
    line="$(grep -m1 '^listening ' "$log" || true)"
    if [[ -n "$line" ]]; then
      address="${line#listening }"
      host="${address%:*}"
      port="${address##*:}"
      # The game connects to what the server listens on; a server on every address is reached on loopback,
      # which its certificate names.
      case "$host" in
        0.0.0.0 | "") host=127.0.0.1 ;;
        :: | "[::]") host=::1 ;;
      esac
      if [[ "$host" == *:* && "$host" != \[* ]]; then
        host="[$host]"
      fi
      server_url="https://$host:$port/backend/quenvale"
      echo "quenvale-server listening on https://$host:$port" \
        "(database $server_dir/server.db, CA $server_dir/ca.pem, log $log)"
      return
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "quenvale-server did not start (see $log); playing without it" >&2
  tail -n 3 "$log" >&2 || true
  stop_server
}

trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
[[ "${QUENVALE_NO_SERVER:-0}" == 1 ]] || start_server
status=0
server_args=()
if [[ -n "$server_pid" ]]; then
  server_args=(--server "$server_url" --ca "$server_dir/ca.pem")
fi
build/bin/quenvale "${server_args[@]}" "$@" || status=$?
exit "$status"
