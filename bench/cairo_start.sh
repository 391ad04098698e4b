#!/usr/bin/env bash
# What linking cairo would cost every start of romwriter-cli: the tool as built (cairo loaded
# only when labels are drawn) beside the same binary with libcairo.so.2 and the libraries it
# brings loaded at start (LD_PRELOAD), as linking it would load them. Both start through env,
# without a shell, so the difference is the loading alone. Prints hyperfine's comparison.
# Usage: bench/cairo_start.sh [BUILD_DIR] (default build)   RUNS=300
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-300}
cli=$(realpath "$build/bin/romwriter-cli")
cairo=$(ldconfig -p | awk '/libcairo\.so\.2 .*x86-64/ {print $NF; exit}')
[ -n "$cairo" ] || { echo "libcairo.so.2 is not installed" >&2; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 20 --runs "$runs" \
  "env $cli --version" \
  "env LD_PRELOAD=$cairo $cli --version"
