#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the store tests: initdb in a temporary
# folder, pg_ctl on a free loopback port, no system service.
#   pg-test-cluster.sh start STATE_DIR   writes STATE_DIR/url (or STATE_DIR/skipped)
#   pg-test-cluster.sh stop STATE_DIR    stops it and removes its folder
# initdb refuses to run as root, so as root the cluster runs as the
# "postgres" user (or "nobody") through runuser.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

stop_cluster() {
  [ -f "$state/cluster" ] || return 0
  local folder bin
  folder=$(sed -n 1p "$state/cluster")
  bin=$(sed -n 2p "$state/cluster")
  if [ -d "$folder/data" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$folder" in /tmp/vorn-pg.*) rm -rf "$folder" ;; esac
  rm -f "$state/cluster" "$state/url"
}

owner=""
as_owner() {
  if [ -n "$owner" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}
if [ "$(id -u)" -eq 0 ]; then
  if getent passwd postgres >/dev/null; then owner=postgres; else owner=nobody; fi
fi

skip() {
  echo "$1" >"$state/skipped"
  echo "PostgreSQL leg skipped: $1"
  exit 0
}

if [ "$action" = stop ]; then
  stop_cluster
  exit 0
fi

stop_cluster  # one left by a run that was cut short
rm -f "$state/skipped"

bin=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$candidate/initdb" ] && bin=$candidate && break
done
if [ -z "$bin" ] && command -v pg_config >/dev/null; then bin=$(pg_config --bindir); fi
if [ -z "$bin" ] && command -v initdb >/dev/null; then bin=$(dirname "$(command -v initdb)"); fi
[ -n "$bin" ] && [ -x "$bin/initdb" ] && [ -x "$bin/pg_ctl" ] ||
  skip "no PostgreSQL server binaries (Debian package postgresql)"
if [ -n "$owner" ] && ! command -v runuser >/dev/null; then
  skip "running as root without runuser, and initdb refuses root"
fi

folder=$(mktemp -d /tmp/vorn-pg.XXXXXX)
printf '%s\n%s\n' "$folder" "$bin" >"$state/cluster"
[ -n "$owner" ] && chown "$owner" "$folder"
if ! as_owner "$bin/initdb" -D "$folder/data" -A trust -U postgres -E UTF8 --locale=C -N \
  >"$folder/initdb.log" 2>&1; then
  cat "$folder/initdb.log" >&2
  stop_cluster
  skip "initdb failed (see above)"
fi

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  port_free "$port" || continue
  if as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 start \
    -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='$folder' \
        -c fsync=off -c synchronous_commit=off -c full_page_writes=off" >/dev/null 2>&1; then
    echo "postgresql://postgres@127.0.0.1:$port/postgres" >"$state/url"
    echo "PostgreSQL test cluster on port $port ($folder)"
    exit 0
  fi
done
cat "$folder/server.log" >&2 || true
stop_cluster
echo "PostgreSQL test cluster did not start" >&2
exit 1
