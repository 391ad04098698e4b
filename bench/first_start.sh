#!/usr/bin/env bash
# The newcomer's first start: a fresh clone of this checkout's HEAD (or of REV), `scripts/run
# --demo` in it with an empty compiler cache, timed until the window is mapped on a private
# Xvfb display. Prints the wall time, the build's CPU time and how many build steps ran.
# Usage: bench/first_start.sh [REV]   (default: HEAD). Needs xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-HEAD}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${run_pid:-}" ] && kill -- -"$run_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

git clone -q --no-checkout . "$work/romwriter"
git -C "$work/romwriter" checkout -q "$(git rev-parse "$rev")"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb_pid=$!

load=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s.%N)
(
  cd "$work/romwriter"
  # No cached objects: what a fresh machine compiles.
  export CCACHE_DISABLE=1 DISPLAY=$display
  exec setsid bash -c 'exec /usr/bin/time -f "%U %S" -o ../cpu scripts/run --demo' >"$work/run.log" 2>&1
) &
run_pid=$!
until DISPLAY=$display xdotool search --onlyvisible --class romwriter >/dev/null 2>&1; do
  kill -0 "$run_pid" 2>/dev/null || { cat "$work/run.log" >&2; echo "scripts/run ended before a window was mapped" >&2; exit 1; }
  sleep 1
done
end=$(date +%s.%N)
steps=$(grep -c '^\[[0-9]*/[0-9]*\]' "$work/run.log" || true)
# Ending the window alone lets time(1) report the build's CPU, which it reaps.
pkill -TERM -s "$run_pid" -x romwriter || true
wait "$run_pid" 2>/dev/null || true
# time(1) puts a line about the signal before its figures.
cpu=$(tail -n1 "$work/cpu" 2>/dev/null | awk '{printf "%.0f", $1 + $2}')
printf 'rev %s: window mapped after %.0f s; build steps %s; CPU %s s (user+sys, build and start); load at the start: %s\n' \
  "$(git rev-parse --short "$rev")" "$(echo "$end - $start" | bc)" "$steps" "${cpu:-?}" "$load"
