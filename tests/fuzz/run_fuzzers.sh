#!/usr/bin/env bash
# Runs every fuzz target of a GAME_FUZZ build for a fixed number of inputs.
#   tests/fuzz/run_fuzzers.sh <fuzz build folder> [runs per target] [targets at once] [reader...]
# Each target starts from the built data (fuzz_seeds), its own seeds where
# the data has none (tests/fuzz/seeds/<reader>/) and the inputs that
# once failed it (tests/fuzz/regressions/<reader>/, ".hex" files decoded),
# grows its corpus in <build>/fuzz-corpus/<reader>/, and leaves what fails in
# <build>/fuzz-artifacts/<reader>/; its log is <build>/fuzz-logs/<reader>.log.
# Exit status 1 when any target failed.
set -uo pipefail

build=$(cd "${1:?usage: run_fuzzers.sh <fuzz build folder> [runs] [jobs] [reader...]}" && pwd)
runs=${2:-1000000}
jobs=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
# FUZZ_SECONDS caps each target's time (0: none); FUZZ_MAX_LEN its input size
# (the seeds are cut to it).
seconds=${FUZZ_SECONDS:-0}
max_len=${FUZZ_MAX_LEN:-4096}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for target in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$target")
    [ "$name" = fuzz_seeds ] || readers+=("${name#fuzz_}")
  done
fi

"$build/tests/fuzz/fuzz_seeds" "$build/data" "$build/fuzz-corpus" || exit 1
for reader in "${readers[@]}"; do
  mkdir -p "$build/fuzz-artifacts/$reader" "$build/fuzz-logs"
  for own in "$root/tests/fuzz/seeds/$reader"/* "$root/tests/fuzz/regressions/$reader"/*; do
    [ -f "$own" ] || continue
    if [ "${own##*.}" = hex ]; then
      perl -0777 -ne 's/[^0-9a-fA-F]//g; print pack("H*", $_)' "$own" > "$build/fuzz-corpus/$reader/kept-$(basename "$own" .hex)"
    else
      cp "$own" "$build/fuzz-corpus/$reader/kept-$(basename "$own")"
    fi
  done
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
run_one() {
  local reader=$1
  "$build/tests/fuzz/fuzz_$reader" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -len_control=0 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$reader/" \
    "$build/fuzz-corpus/$reader" > "$build/fuzz-logs/$reader.log" 2>&1
  local status=$?
  local summary
  summary=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/fuzz-logs/$reader.log" | tail -1)
  echo "fuzz_$reader: ${summary:-no summary} (exit $status)"
  return $status
}
export -f run_one
export build runs seconds max_len
printf '%s\n' "${readers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
