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
