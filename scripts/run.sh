#!/usr/bin/env bash
# Installs what is needed, builds the client and the reference server, starts
# the server on loopback and runs the client against it.
# Extra arguments go to the client (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/client/vorn "$@"
