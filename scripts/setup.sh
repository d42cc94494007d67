#!/usr/bin/env bash
# Installs every Debian 12 package the project needs. Idempotent: packages
# already present are skipped, and the package lists are refreshed once.
set -euo pipefail

packages=(
  build-essential g++-12 cmake ninja-build ccache pkg-config git clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev libsqlite3-dev
  postgresql libpq-dev redis-server libhiredis-dev
  libcurl4-openssl-dev libboost-dev
  nlohmann-json3-dev libsimdjson-dev rapidjson-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  xvfb librsvg2-bin python3 curl
  nodejs node-ws
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The install step: `scripts/setup.sh install [path/to/vorn]` registers the
# client with the desktop as the handler of "vorn://" links (an XDG desktop
# entry in the user's applications folder). The desktop database and the
# default handler are updated where their tools exist; without them the
# entry is still written.
if [ "${1:-}" = "install" ]; then
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  binary="${2:-$here/../build/debug/client/vorn}"
  if [ ! -x "$binary" ]; then
    echo "setup: no client program at $binary (build it first, or give its path)" >&2
    exit 1
  fi
  binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
  case "$binary" in
    *'"'* | *'`'* | *'$'* | *'\'*)
      echo "setup: the path $binary holds characters a desktop entry cannot quote" >&2
      exit 1 ;;
  esac
  apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$apps"
  # The path goes in as text, never through a shell or sed expression.
  python3 - "$here/desktop/vorn.desktop.in" "$apps/vorn.desktop" "$binary" <<'PY'
import sys
template, target, binary = sys.argv[1:4]
text = open(template, encoding="utf-8").read().replace("@VORN_BINARY@", binary)
with open(target + ".tmp", "w", encoding="utf-8") as out:
    out.write(text)
import os
os.replace(target + ".tmp", target)
PY
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$apps" || true
  fi
  if command -v xdg-mime >/dev/null 2>&1; then
    xdg-mime default vorn.desktop x-scheme-handler/vorn || true
  fi
  echo "setup: vorn:// links open $binary ($apps/vorn.desktop)"
fi
