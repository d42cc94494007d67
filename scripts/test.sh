#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: once in the
# debug build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# VORN_TEST_PRESETS="debug" runs only the listed presets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
status=0
for preset in ${VORN_TEST_PRESETS:-debug asan}; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
