#!/usr/bin/env bash
# A local cluster of vorn-server: a throw-away PostgreSQL cluster (initdb in
# a temporary folder), a local redis-server, two vorn-server instances on
# free ports and a small loopback balancer in front of them.
#
#   bash scripts/cluster.sh                 runs until Ctrl-C, then cleans up
#   bash scripts/cluster.sh start DIR       starts it, state in DIR (for tests)
#   bash scripts/cluster.sh kill N DIR      kill -9 of instance N (1 or 2)
#   bash scripts/cluster.sh stop DIR        stops all of it
#
# DIR/balancer holds the balancer's port, DIR/instanceN/port the instances'.
# VORN_BUILD (default build/debug) is where vorn-server was built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_BUILD:-$root/build/debug}
server="$build/server/vorn-server"

start() {
  local dir=$1
  mkdir -p "$dir"
  [ -x "$server" ] || { echo "cluster: no $server (build it first)" >&2; exit 1; }
  bash "$root/scripts/pg-test-cluster.sh" start "$dir/postgres" >/dev/null
  [ -f "$dir/postgres/url" ] || { echo "cluster: $(cat "$dir/postgres/skipped")" >&2; exit 1; }
  bash "$root/scripts/redis-test-server.sh" start "$dir/redis" >/dev/null
  [ -f "$dir/redis/url" ] || { echo "cluster: $(cat "$dir/redis/skipped")" >&2; exit 1; }
  local store redis
  store=$(cat "$dir/postgres/url")
  redis=$(cat "$dir/redis/url")
  local ports=()
  for n in 1 2; do
    local home="$dir/instance$n"
    mkdir -p "$home"
    # The first line of its output names the bound port.
    "$server" --port 0 --data "$home/data" --store-url "$store" --redis-url "$redis" \
      --instance-name "instance$n" ${VORN_CLUSTER_ARGS:-} >"$home/log" 2>&1 &
    echo $! >"$home/pid"
    local port=""
    for _ in $(seq 100); do
      port=$(sed -n 's|^vorn-server listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$home/log" | head -1)
      [ -n "$port" ] && break
      kill -0 "$(cat "$home/pid")" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$port" ] || { cat "$home/log" >&2; stop "$dir"; exit 1; }
    echo "$port" >"$home/port"
    ports+=("$port")
  done
  rm -f "$dir/balancer"
  python3 "$root/scripts/cluster-balancer.py" "$dir/balancer.tmp" "${ports[@]}" \
    >"$dir/balancer.log" 2>&1 &
  echo $! >"$dir/balancer.pid"
  for _ in $(seq 100); do [ -s "$dir/balancer.tmp" ] && break; sleep 0.05; done
  mv "$dir/balancer.tmp" "$dir/balancer"
  echo "cluster: balancer http://127.0.0.1:$(cat "$dir/balancer") → instances ${ports[*]}"
  echo "cluster: store $store, Redis $redis"
}

stop_pid() {
  local file=$1 signal=${2:-TERM}
  [ -f "$file" ] || return 0
  local pid
  pid=$(cat "$file")
  kill "-$signal" "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$file"
}

stop() {
  local dir=$1
  stop_pid "$dir/balancer.pid"
  for n in 1 2; do stop_pid "$dir/instance$n/pid"; done
  bash "$root/scripts/redis-test-server.sh" stop "$dir/redis" >/dev/null
  bash "$root/scripts/pg-test-cluster.sh" stop "$dir/postgres" >/dev/null
}

case "${1:-run}" in
  start) start "${2:?state folder}" ;;
  stop) stop "${2:?state folder}" ;;
  kill) stop_pid "${3:?state folder}/instance${2:?1 or 2}/pid" KILL ;;
  run)
    dir=$(mktemp -d /tmp/vorn-cluster.XXXXXX)
    trap 'stop "$dir"; rm -rf "$dir"' EXIT
    trap 'exit 0' INT TERM
    start "$dir"
    echo "cluster: Ctrl-C stops it"
    while true; do sleep 3600; done
    ;;
  *) echo "usage: cluster.sh [start DIR | stop DIR | kill N DIR]" >&2; exit 2 ;;
esac
