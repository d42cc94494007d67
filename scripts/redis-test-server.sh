#!/usr/bin/env bash
# A throw-away redis-server for the cluster tests, on a free loopback port,
# nothing saved to disk, no system service.
#   redis-test-server.sh start STATE_DIR   writes STATE_DIR/url (or STATE_DIR/skipped)
#   redis-test-server.sh stop STATE_DIR    stops it and removes its folder
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

stop_server() {
  [ -f "$state/server" ] || return 0
  local folder pid
  folder=$(sed -n 1p "$state/server")
  if [ -f "$folder/pid" ]; then
    pid=$(cat "$folder/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  case "$folder" in /tmp/vorn-redis.*) rm -rf "$folder" ;; esac
  rm -f "$state/server" "$state/url"
}

if [ "$action" = stop ]; then
  stop_server
  exit 0
fi
stop_server  # one left by a run that was cut short
rm -f "$state/skipped"

if ! command -v redis-server >/dev/null; then
  echo "no redis-server (Debian package redis-server)" >"$state/skipped"
  echo "Redis leg skipped: no redis-server (Debian package redis-server)"
  exit 0
fi

folder=$(mktemp -d /tmp/vorn-redis.XXXXXX)
echo "$folder" >"$state/server"
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  port_free "$port" || continue
  rm -f "$folder/pid"
  redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --daemonize yes \
    --dir "$folder" --pidfile "$folder/pid" --logfile "$folder/log" >/dev/null 2>&1 || continue
  for _ in $(seq 50); do
    if grep -q "Ready to accept connections" "$folder/log" 2>/dev/null; then
      echo "redis://127.0.0.1:$port" >"$state/url"
      echo "Redis test server on port $port ($folder)"
      exit 0
    fi
    if grep -q "Address already in use\|Could not create server" "$folder/log" 2>/dev/null; then break; fi
    sleep 0.05
  done
  [ -f "$folder/pid" ] && kill "$(cat "$folder/pid")" 2>/dev/null || true
done
cat "$folder/log" >&2 || true
stop_server
echo "Redis test server did not start" >&2
exit 1
