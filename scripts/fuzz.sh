#!/usr/bin/env bash
# scripts/fuzz.sh <build dir> [seconds] [options] [target...]: runs libFuzzer targets of that build
# on their seed corpora (fuzz/corpus/<target without the fuzz_ prefix>/), several at a time, and
# prints one line of figures per target. With no options it is the short run CI makes of every
# target.
#   seconds, --time SECS  time per target (default $FUZZ_SECONDS or 20)
#   --runs N              stop a target after N executions (also bounded by the time if given)
#   --jobs N              targets run at once (default: the number of processors)
#   --fork N              each target runs as N processes sharing one corpus (libFuzzer's fork
#                         mode; for slow targets in a long campaign; counts against --jobs' cores)
#   --out DIR             keep each target's work corpus, log and any crash in DIR/<target>/ (a
#                         later run with the same DIR goes on from that corpus)
#   --merge               minimise the grown corpus into fuzz/corpus/<target>/ (-merge=1: only
#                         inputs that add coverage are added, none is removed)
#   target...             names with or without the fuzz_ prefix (default: every fuzz_* program)
# Fails when any target fails, and when the build has no fuzz target at all (unless
# FUZZ_ALLOW_NONE=1).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

dir=${1:-}
[ -n "$dir" ] || usage
shift
secs=${FUZZ_SECONDS:-20}
time_given=0
runs=""
jobs=$(nproc)
out=""
merge=0
fork=""
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) secs=${2:?--time SECS}; time_given=1; shift 2 ;;
    --runs) runs=${2:?--runs N}; shift 2 ;;
    --jobs) jobs=${2:?--jobs N}; shift 2 ;;
    --out) out=${2:?--out DIR}; shift 2 ;;
    --merge) merge=1; shift ;;
    --fork) fork=${2:?--fork N}; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; usage ;;
    *)
      if [[ "$1" =~ ^[0-9]+$ ]] && [ ${#names[@]} -eq 0 ] && [ "$time_given" -eq 0 ]; then
        secs=$1; time_given=1
      else
        names+=("$1")
      fi
      shift ;;
  esac
done
for value in "$secs" "$jobs" ${runs:+"$runs"} ${fork:+"$fork"}; do
  [[ "$value" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: not a number: $value" >&2; exit 2; }
done

targets=()
if [ ${#names[@]} -eq 0 ]; then
  shopt -s nullglob
  targets=("$dir"/bin/fuzz_*)
  shopt -u nullglob
  if [ ${#targets[@]} -eq 0 ]; then
    if [ "${FUZZ_ALLOW_NONE:-0}" = 1 ]; then
      echo "fuzz.sh: no fuzz targets in $dir/bin (skipped, FUZZ_ALLOW_NONE=1)"
      exit 0
    fi
    echo "fuzz.sh: no fuzz targets in $dir/bin (a build with VELQOR_FUZZ=ON, e.g. scripts/build.sh asan)" >&2
    exit 1
  fi
else
  for name in "${names[@]}"; do
    t="$dir/bin/fuzz_${name#fuzz_}"
    [ -x "$t" ] || { echo "fuzz.sh: no fuzz target $t" >&2; exit 1; }
    targets+=("$t")
  done
fi
if [ -n "$out" ]; then
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
fi

export FUZZ_SECS=$secs FUZZ_TIME_GIVEN=$time_given FUZZ_RUNS=$runs FUZZ_OUT=$out FUZZ_MERGE=$merge FUZZ_FORK=$fork

# Runs one target; prints "-- fuzz_<name>: clean|FAILED ..." with its figures.
run_one() {
  t=$1
  name=$(basename "$t")
  seeds="fuzz/corpus/${name#fuzz_}"
  if [ -n "$FUZZ_OUT" ]; then
    base="$FUZZ_OUT/${name#fuzz_}"
    mkdir -p "$base"
  else
    base=$(mktemp -d)
  fi
  corpus="$base/corpus"
  log="$base/log"
  mkdir -p "$corpus"
  if [ -d "$seeds" ]; then
    cp -rn "$seeds/." "$corpus/"
  fi
  limits=()
  if [ -z "$FUZZ_RUNS" ] || [ "$FUZZ_TIME_GIVEN" = 1 ]; then
    limits+=(-max_total_time="$FUZZ_SECS")
  fi
  if [ -n "$FUZZ_RUNS" ]; then
    limits+=(-runs="$FUZZ_RUNS")
  fi
  if [ -n "$FUZZ_FORK" ]; then
    limits+=(-fork="$FUZZ_FORK")
  fi
  status=clean
  if ! "$t" "${limits[@]}" -print_final_stats=1 -close_fd_mask=3 -artifact_prefix="$base/" \
      "$corpus" >"$log" 2>&1; then
    status=FAILED
  fi
  if [ -z "$FUZZ_FORK" ]; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  else
    # In fork mode the log also holds each process's own lines and statistics; the fork loop's
    # last status line counts every process's runs.
    status_line=$(grep '^#[0-9]*: ' "$log" | tail -n 1 || true)
    execs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' <<<"$status_line")
    rate=$(sed -n 's/.* exec\/s \([0-9]*\).*/\1/p' <<<"$status_line")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status_line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status_line")
  fi
  units=$(find "$corpus" -type f | wc -l)
  line="-- $name: $status execs=${execs:-?} exec/s=${rate:-?} cov=${cov:-?} ft=${ft:-?} corpus=$units"
  if [ "$status" = clean ] && [ "$FUZZ_MERGE" = 1 ]; then
    mkdir -p "$seeds"
    before=$(find "$seeds" -type f | wc -l)
    if "$t" -merge=1 -close_fd_mask=3 "$seeds" "$corpus" >"$base/merge.log" 2>&1; then
      line="$line merged=+$(( $(find "$seeds" -type f | wc -l) - before ))"
    else
      status=FAILED
      line="$line merge FAILED (see $base/merge.log)"
    fi
  fi
  echo "$line"
  if [ -n "$FUZZ_OUT" ]; then
    echo "$line" >"$base/summary"
  fi
  if [ "$status" = clean ]; then
    if [ -z "$FUZZ_OUT" ]; then
      rm -rf "$base"
    fi
    return 0
  fi
  tail -n 60 "$log"
  echo "   (work corpus, log and any crash input kept in $base)"
  return 1
}
export -f run_one
rc=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || rc=$?
if [ -n "$out" ]; then
  echo "== summary ($out)"
  for t in "${targets[@]}"; do
    name=$(basename "$t")
    cat "$out/${name#fuzz_}/summary" 2>/dev/null || echo "-- $name: no figures"
  done
fi
if [ "$rc" -ne 0 ]; then
  echo "fuzz.sh: some targets FAILED" >&2
  exit 1
fi
