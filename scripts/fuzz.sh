#!/usr/bin/env bash
# scripts/fuzz.sh <build dir> [seconds]: runs every libFuzzer target of that build briefly on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?build dir}
secs=${2:-${FUZZ_SECONDS:-20}}
shopt -s nullglob
targets=("$dir"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  exit 0
fi
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/${name#fuzz_}" ]; then
    cp -r "fuzz/corpus/${name#fuzz_}/." "$corpus/"
  fi
  echo "-- $name (${secs}s)"
  "$t" -max_total_time="$secs" -print_final_stats=0 -close_fd_mask=3 "$corpus" >/dev/null 2>"$corpus.log" || { cat "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
