#!/usr/bin/env bash
# Eight writers at once against one alone: romwriter-cli program of one 8 KiB image on a 2864,
# each writer a `romwriter-cli simulate --strict-pacing` (both directions at 9600 bit/s, 1 ms to
# program a byte). A 2864 that a run before has programmed is programmed over after --yes, with
# no read of the chip first, so every run moves the same bytes. Runs one writer alone, then all eight at once, then one alone again, in the
# same run, and prints the wall times, their ratio (target: at most 1.1) and the program's own
# CPU time (user + system) for each.
# Usage: bench/production_run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$(realpath "$build/bin/romwriter-cli")
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }
source bench/simulated_writers.sh
head -c 8192 /dev/urandom > "$work/image.bin"
start_simulated_writers 8 --strict-pacing

# Wall seconds, then user + system CPU seconds of the program, of one run.
timed_program() {
  local args=()
  for port in "$@"; do args+=(--port "$port"); done
  /usr/bin/time -f "%e %U %S" -o "$work/time" \
    "$cli" program "$work/image.bin" --type 2864 --yes "${args[@]}" \
    > /dev/null 2> "$work/log" || { cat "$work/log" >&2; exit 1; }
  read -r wall user sys < "$work/time"
  echo "$wall $(echo "$user + $sys" | bc)"
}

read -r alone alone_cpu < <(timed_program "${ports[0]}")
read -r all all_cpu < <(timed_program "${ports[@]}")
read -r again again_cpu < <(timed_program "${ports[1]}")
echo "one writer alone:    ${alone} s wall, ${alone_cpu} s CPU"
echo "eight writers:       ${all} s wall, ${all_cpu} s CPU"
echo "one writer again:    ${again} s wall, ${again_cpu} s CPU"
echo "ratio eight / alone: $(echo "scale=3; $all / $alone" | bc)"
