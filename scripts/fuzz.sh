#!/usr/bin/env bash
# scripts/fuzz.sh <build dir> [seconds]: runs every libFuzzer target of that build briefly on its
# seed corpus (fuzz/corpus/<target without the fuzz_ prefix>/), several at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?build dir}
export FUZZ_SECS=${2:-${FUZZ_SECONDS:-20}}
shopt -s nullglob
targets=("$dir"/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  exit 0
fi
run_one() {
  t=$1
  name=$(basename "$t")
  work=$(mktemp -d)
  if [ -d "fuzz/corpus/${name#fuzz_}" ]; then
    cp -r "fuzz/corpus/${name#fuzz_}/." "$work/"
  fi
  if "$t" -max_total_time="$FUZZ_SECS" -print_final_stats=0 -close_fd_mask=3 "$work" >"$work.log" 2>&1; then
    echo "-- $name: clean (${FUZZ_SECS}s)"
    rm -rf "$work" "$work.log"
  else
    echo "-- $name: FAILED"; tail -n 60 "$work.log"; return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {}
