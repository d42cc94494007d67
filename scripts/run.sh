#!/usr/bin/env bash
# Installs what is needed, builds the client and the reference server, starts
# the server on loopback and runs the client against it in a window. The
# server stops when the client ends. Extra arguments go to the client
# (client/main.cpp lists them).
#
# Without a display the client cannot open a window: the same first
# experience is then played offscreen by scripts/tour.sh (registration, the
# terms pop-up, home, a restart without the network, a single-player match)
# and what the player would see is saved as PNG files.
#
#   VORN_RUN_DIR   where the server's store and the client's data live
#                  (default build/run; delete it for a fresh device)
#   VORN_PORT      the server's port (default 8765, as in config/vorn.conf)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vorn vorn-server

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "Sem tela disponível: o cliente joga a primeira experiência fora da tela."
  exec bash scripts/tour.sh
fi

run_dir=${VORN_RUN_DIR:-build/run}
port=${VORN_PORT:-8765}
mkdir -p "$run_dir/server" "$run_dir/client"

build/release/server/vorn-server --port "$port" --data "$run_dir/server" >"$run_dir/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null || true' EXIT

# The server prints its address once it listens.
for _ in $(seq 1 100); do
  grep -q "listening on" "$run_dir/server.log" 2>/dev/null && break
  kill -0 $server_pid 2>/dev/null || { cat "$run_dir/server.log"; exit 1; }
  sleep 0.1
done
echo "$(head -n 1 "$run_dir/server.log")"

base="http://127.0.0.1:$port"
VORN_SERVER_APIBASE="$base" \
VORN_SERVER_REDIRECTURL="$base/vorn_redirect_21.json" \
VORN_SERVER_SOCKETURI="ws://127.0.0.1:$port/ws" \
  build/release/client/vorn --data "$run_dir/client" "$@"
