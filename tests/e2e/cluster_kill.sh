#!/usr/bin/env bash
# Two vorn-server processes of a cluster (scripts/cluster.sh: PostgreSQL,
# Redis, a balancer), a match across them driven through the npm package
# "ws", and kill -9 of one instance mid-match. Skips (exit 77) when node,
# PostgreSQL or Redis are missing.
#
#   cluster_kill.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if ! command -v node >/dev/null 2>&1; then
  echo "SKIP: node is not installed (scripts/setup.sh installs nodejs and node-ws)"
  exit 77
fi
export NODE_PATH="$here/node_modules:/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
node -e "require('ws')" 2>/dev/null ||
  { echo "the npm package ws is missing: run scripts/setup.sh"; exit 1; }
command -v redis-server >/dev/null || { echo "SKIP: no redis-server"; exit 77; }
ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || command -v initdb >/dev/null ||
  { echo "SKIP: no PostgreSQL server binaries"; exit 77; }

state=$(mktemp -d /tmp/vorn-cluster-e2e.XXXXXX)
cleanup() {
  bash "$root/scripts/cluster.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT
VORN_BUILD="$build" VORN_CLUSTER_ARGS="--match-time-percent 5 --pbkdf2-iterations 1000" \
  bash "$root/scripts/cluster.sh" start "$state"
node "$here/cluster_kill.js" "$(cat "$state/instance1/port")" "$(cat "$state/instance2/port")" \
  "$(cat "$state/balancer")" "bash $root/scripts/cluster.sh kill 2 $state" ||
  { tail -n 30 "$state"/instance*/log; exit 1; }
