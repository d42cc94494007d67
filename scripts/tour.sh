#!/usr/bin/env bash
# Plays the first experience against the bundled server, offscreen, and
# saves what a player sees as PNG files: registration on a new device, the
# terms pop-up on a second device signing in to the same account, and that
# device starting again with the server stopped and playing a single-player
# match offline; before that the first device plays a versus match with bots
# and opens the dashboard of a journey it wrote and others played.
#
#   VORN_TOUR_DIR  where the stores, data folders and pictures go
#                  (default build/tour; wiped at the start)
#   VORN_PORT      the server's port (default 8766)
#   VORN_BUILD     the build folder holding vorn and vorn-server (build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

tour_dir=${VORN_TOUR_DIR:-build/tour}
port=${VORN_PORT:-8766}
build=${VORN_BUILD:-build/release}
shots="$tour_dir/shots"
rm -rf "$tour_dir"
mkdir -p "$tour_dir/server" "$shots"

base="http://127.0.0.1:$port"
export VORN_SERVER_APIBASE="$base"
export VORN_SERVER_REDIRECTURL="$base/vorn_redirect_21.json"
export VORN_SERVER_SOCKETURI="ws://127.0.0.1:$port/ws"
export VORN_SERVER_FILESURL="$base"
export VORN_AUDIO_BACKEND=silent

server_pid=
start_server() {
  "$build/server/vorn-server" --port "$port" --data "$tour_dir/server" --test-hooks \
    >>"$tour_dir/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    curl -sf "$base/vorn_redirect_21.json" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$tour_dir/server.log"
  exit 1
}
stop_server() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  server_pid=
}
trap stop_server EXIT

client() {
  local data=$1 script=$2
  "$build/client/vorn" --offscreen --data "$tour_dir/$data" --script "scripts/tour/$script" \
    --shots "$shots"
}

start_server
client device-a 1-register.script
curl -sf -X POST "$base/test/revokeTerms" -d '{"email": "bia@vorn.test"}' >/dev/null
client device-b 2-terms.script
client device-a 5-versus.script
python3 scripts/tour/seed-journey.py "$base" bia@vorn.test segredo-forte
client device-a 6-dashboard.script
stop_server
client device-b 3-offline.script
client device-b 4-match.script
echo "Imagens em $shots:"
ls "$shots"
