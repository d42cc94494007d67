#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while
# (VORN_FUZZ_SECONDS, default 60), starting from its seed corpus.
#   bash scripts/fuzz.sh [target...]     e.g. bash scripts/fuzz.sh json_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake --preset fuzz >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json_fuzz bank_fuzz clip_fuzz scene_fuzz response_fuzz)
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  work="build/fuzz/corpus-$name"
  mkdir -p "$work"
  echo "== $t =="
  "build/fuzz/fuzz/$t" -max_total_time="${VORN_FUZZ_SECONDS:-60}" "$work" "fuzz/corpus/$name"
done
