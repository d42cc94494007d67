#!/usr/bin/env bash
# The client program end to end: vorn-server as a child on a free loopback
# port, a user registered through its API, the client offscreen with a short
# script that signs that user in through the log-in screen, its pictures
# checked region by region, and a failing step reported with a non-zero exit.
#
#   client_program.sh VORN VORN_SERVER
set -euo pipefail
vorn=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The shipped content without sponsor introductions: they would play over
# the home screen for seconds, at times the pictures cannot pin.
cp -r "$here/../../server/seed" "$work/seed"
echo '[]' >"$work/seed/catalog/sponsorIntros.json"
"$server" --port 0 --data "$work/server" --seed "$work/seed" >"$work/server.log" 2>&1 &
server_pid=$!
base=
for _ in $(seq 1 200); do
  base=$(sed -n 's/^vorn-server listening on \(http[^ ]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$base" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  sleep 0.05
done
[ -n "$base" ] || { echo "the server never listened"; cat "$work/server.log"; exit 1; }

python3 - "$base" <<'PY' || { cat "$work/server.log"; exit 1; }
import json, sys, urllib.request
call = {"register": {"email": "ana@vorn.test", "name": "Ana", "password": "segredo-forte",
                     "agree_terms_conditions": 1, "deviceId": "e2e"}}
request = urllib.request.Request(sys.argv[1] + "/app", json.dumps(call).encode(),
                                 {"Content-Type": "application/json", "_version": "17.1"})
with urllib.request.urlopen(request) as answer:
    assert "id" in json.load(answer), "registration refused"
PY

export VORN_SERVER_APIBASE="$base"
export VORN_SERVER_REDIRECTURL="$base/vorn_redirect_21.json"
export VORN_SERVER_SOCKETURI="ws://127.0.0.1:1/ws"
export VORN_AUDIO_BACKEND=silent

cat >"$work/ok.script" <<'SCRIPT'
until UI/Login/areaLogin/btLogin 30
shot login
tap UI/Login/areaLogin/emailField
type ana@vorn.test
tap UI/Login/areaLogin/passField
type segredo-forte
tap UI/Login/areaLogin/btLogin
until UI/Home 60
# The server's start-up announcement comes first; closing it goes on to the
# first day's daily bonus, which opens over home; once its opening is over a
# touch collects it, and it closes by itself.
until UI/PopupScreen/boxPopup/btClose 20
tap UI/PopupScreen/boxPopup/btClose
wait 3
tap UI/DailyBonusScreen/touchArea
wait 6
shot home
SCRIPT
timeout 120 "$vorn" --offscreen --data "$work/client" --script "$work/ok.script" \
  --shots "$work/shots" >"$work/client.log" 2>&1 || { cat "$work/client.log"; exit 1; }
for shot in login home; do
  file="$work/shots/$shot.png"
  [ -f "$file" ] || { echo "no $shot.png"; cat "$work/client.log"; exit 1; }
  # A PNG of a drawn 720 x 1280 screen, not an empty or blank file.
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
    { echo "$shot.png is not a PNG"; exit 1; }
  [ "$(stat -c %s "$file")" -gt 20000 ] || { echo "$shot.png is nearly empty"; exit 1; }
done
# What the screens must show: regions as FILE X0 Y0 X1 Y1 COLOUR MIN_SHARE.
region() { python3 "$here/png_region.py" "$work/shots/$1.png" "${@:2}"; }
region login 0 0 720 60 3d43c9 0.98      # the title band
region login 100 306 620 330 ffffff 0.98 # the top of the form's card
region login 90 708 630 728 5b62ff 0.98  # the sign-in button above its label
region home 0 0 720 24 ffffff 0.98       # the header
region home 0 110 720 120 5b62ff 0.98    # the user bar under it
# The name the server sent ("Ana"), white in the bar; an empty name leaves
# the bar's colour only.
region home 170 128 520 172 ffffff 0.03
region home 170 128 520 172 5b62ff 0.5
region home 0 1268 720 1280 ffffff 0.98  # the page buttons' bar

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
