#!/usr/bin/env bash
# Eight writers programmed and read back at once, run after run, with one core kept busy:
# romwriter-cli program IMAGE --verify on eight `romwriter-cli simulate` writers at their default
# pacing (replies at 9600 bit/s, 1 ms to program a byte). Every run opens each port three times
# (blank check, programming, read-back), each right after the one before closed it. A 2864 that
# a run before has programmed is programmed over after --yes, so every run moves the same bytes.
# Prints each run's exit status and wall time, then how many runs passed (target: all).
# Usage: bench/gang_verify.sh [BUILD_DIR] [RUNS] [IMAGE_BYTES]   (defaults: build, 20, 8192)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
bytes=${3:-8192}
cli=$(realpath "$build/bin/romwriter-cli")
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }
source bench/simulated_writers.sh
head -c "$bytes" /dev/urandom > "$work/image.bin"

start_simulated_writers 8
port_options=()
for port in "${ports[@]}"; do port_options+=(--port "$port"); done

# The load: a loop that never sleeps, on top of whatever else the machine runs.
sh -c 'while :; do :; done' &
pids+=($!)

passed=0
for run in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  status=0
  "$cli" program "$work/image.bin" --type 2864 --end $((bytes - 1)) --yes --verify \
    "${port_options[@]}" > "$work/out" 2> "$work/log" || status=$?
  wall=$(echo "$(date +%s.%N) - $start" | bc)
  printf 'run %2d: exit %d, %.1f s, load %s\n' "$run" "$status" "$wall" "$(cut -d' ' -f1 /proc/loadavg)"
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    grep -v '^\s*$' "$work/log" | tail -n 20 >&2
  fi
done
echo "passed: $passed of $runs"
