#!/usr/bin/env bash
# A file of 300,000 bad lines (every line fails its checksum), side by side in one run: the
# window's "読込" of it (bench_window's BM_LoadBadLines, offscreen: the load, its diagnostics on
# the status line and in the log, the grid and the summary) against `romwriter-cli convert` of
# it (the same load, every diagnostic written to standard error, here /dev/null). Target: the
# window within a few times the command-line tool's time, and its peak memory growing by no
# more than the tool's whole peak.
# Usage: bench/compare_bad_lines.sh [BUILD_DIR]   (default: build; RUNS, default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$build/bin/romwriter-cli
window=$build/bin/bench_window
for program in "$cli" "$window"; do
  [ -x "$program" ] || { echo "build it first: cmake --build $build --target romwriter-cli bench_window" >&2; exit 1; }
done
runs=${RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (line = 0; line < 300000; ++line) print ":10XYZ000GARBAGE" }' > "$work/bad.hex"
ls -l "$work/bad.hex"

hyperfine --warmup 1 --runs "$runs" -N --output=null "$cli convert $work/bad.hex $work/out.bin"
/usr/bin/time -f "romwriter-cli convert: peak resident %M KB" \
  "$cli" convert "$work/bad.hex" "$work/out.bin" 2>&1 >/dev/null | tail -n 1
BAD_LINES_FILE=$work/bad.hex "$window" --benchmark_filter=BM_LoadBadLines \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
