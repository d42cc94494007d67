#!/usr/bin/env bash
# The client program end to end: vorn-server as a child on a free loopback
# port, the client offscreen with a short script (the log-in screen, then
# the registration area), its pictures written, and a failing step reported
# with a non-zero exit.
#
#   client_program.sh VORN VORN_SERVER
set -euo pipefail
vorn=$1
server=$2
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --port 0 --data "$work/server" >"$work/server.log" 2>&1 &
server_pid=$!
base=
for _ in $(seq 1 200); do
  base=$(sed -n 's/^vorn-server listening on \(http[^ ]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$base" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  sleep 0.05
done
[ -n "$base" ] || { echo "the server never listened"; cat "$work/server.log"; exit 1; }

export VORN_SERVER_APIBASE="$base"
export VORN_SERVER_REDIRECTURL="$base/vorn_redirect_21.json"
export VORN_SERVER_SOCKETURI="ws://127.0.0.1:1/ws"
export VORN_AUDIO_BACKEND=silent

cat >"$work/ok.script" <<'SCRIPT'
until UI/Login/areaLogin/btLogin 30
shot login
tap UI/Login/areaLogin/btRegister
until UI/Login/register/btFinish 10
shot register
SCRIPT
timeout 120 "$vorn" --offscreen --data "$work/client" --script "$work/ok.script" \
  --shots "$work/shots" >"$work/client.log" 2>&1 || { cat "$work/client.log"; exit 1; }
for shot in login register; do
  file="$work/shots/$shot.png"
  [ -f "$file" ] || { echo "no $shot.png"; cat "$work/client.log"; exit 1; }
  # A PNG of a drawn 720 x 1280 screen, not an empty or blank file.
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
    { echo "$shot.png is not a PNG"; exit 1; }
  [ "$(stat -c %s "$file")" -gt 20000 ] || { echo "$shot.png is nearly empty"; exit 1; }
done
cmp -s "$work/shots/login.png" "$work/shots/register.png" &&
  { echo "the tap did not change the screen"; exit 1; }

# A step that cannot succeed ends the run with an error naming its line.
printf 'until UI/NoSuchScreen 0.5\n' >"$work/bad.script"
if timeout 60 "$vorn" --offscreen --data "$work/client" --script "$work/bad.script" \
  --shots "$work/shots" >"$work/bad.log" 2>&1; then
  echo "a failing script ended with success"
  exit 1
fi
grep -q "line 1: UI/NoSuchScreen never became active" "$work/bad.log" ||
  { cat "$work/bad.log"; exit 1; }
echo "client program: ok"
