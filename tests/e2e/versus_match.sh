#!/usr/bin/env bash
# A versus match through the npm package "ws" against vorn-server run as a
# child on a free loopback port, its phases at 5 % of their length and its
# bots throwing no items (the two people must see the same options). Skips
# (exit 77) only when node is missing; a missing "ws" package fails.
#
#   versus_match.sh VORN_SERVER
set -euo pipefail
server=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null 2>&1; then
  echo "SKIP: node is not installed (scripts/setup.sh installs nodejs and node-ws)"
  exit 77
fi
# Debian's node-ws lives in /usr/share/nodejs; a project-local install in
# tests/e2e/node_modules also works.
export NODE_PATH="$here/node_modules:/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
node -e "require('ws')" 2>/dev/null ||
  { echo "the npm package ws is missing: run scripts/setup.sh"; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --port 0 --data "$work/server" --pbkdf2-iterations 1000 --match-time-percent 5 \
  --match-bot-items-percent 0 \
  >"$work/server.log" 2>&1 &
server_pid=$!
base=
for _ in $(seq 1 200); do
  base=$(sed -n 's/^vorn-server listening on \(http[^ ]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$base" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  sleep 0.05
done
[ -n "$base" ] || { echo "the server never listened"; cat "$work/server.log"; exit 1; }

node "$here/versus_match.js" "$base" || { tail -n 50 "$work/server.log"; exit 1; }
