#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each in turn from its seed corpus.
#   bash scripts/fuzz.sh [target...]     e.g. bash scripts/fuzz.sh json_fuzz
# How long, per target:
#   VORN_FUZZ_RUNS     inputs to run (e.g. 10000000); no time limit unless
#                      VORN_FUZZ_SECONDS is set too
#   VORN_FUZZ_SECONDS  seconds to run (default 60 when VORN_FUZZ_RUNS is unset)
#   VORN_FUZZ_JOBS     processes sharing one target's corpus (default 1); the
#                      runs are split among them
# A crash leaves its input in build/fuzz/crashes/<target>/; the script goes on
# with the next target and fails at the end. Minimise a crash with
#   build/fuzz/fuzz/<target> -minimize_crash=1 -runs=100000 <crash-file>
# and add it to fuzz/corpus/<name>/ so that the normal build replays it.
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
[ ${#targets[@]} -gt 0 ] || targets=(json_fuzz bank_fuzz clip_fuzz scene_fuzz response_fuzz request_fuzz)
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

runs=${VORN_FUZZ_RUNS:-}
seconds=${VORN_FUZZ_SECONDS:-}
[ -n "$runs" ] || [ -n "$seconds" ] || seconds=60
jobs=${VORN_FUZZ_JOBS:-1}
limits=()
if [ -n "$runs" ]; then
  limits+=("-runs=$(((runs + jobs - 1) / jobs))")
fi
[ -z "$seconds" ] || limits+=("-max_total_time=$seconds")
# UBSan's findings stop the run like ASan's, so that libFuzzer keeps the input.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

root=$(pwd)
failed=()
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  work="$root/build/fuzz/corpus-$name"
  crashes="$root/build/fuzz/crashes/$name"
  mkdir -p "$work" "$crashes"
  echo "== $t ${limits[*]} jobs=$jobs =="
  parallel=()
  [ "$jobs" -le 1 ] || parallel=(-jobs="$jobs" -workers="$jobs")
  # Run from the crash folder: with -jobs each process logs to fuzz-<n>.log
  # in the current folder.
  (cd "$crashes" && "$root/build/fuzz/fuzz/$t" "${limits[@]}" "${parallel[@]}" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$name") ||
    failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "crashed: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
  exit 1
fi
