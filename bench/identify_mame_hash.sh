#!/usr/bin/env bash
# romwriter-cli identify against MAME's hash folder (Debian's mame-data: 686 software lists,
# about 106 MB of XML, 274,000 ROMs of which 74,549 are small enough for a chip), whole process:
#   1. the first identify, which builds the index (target: at most 5 s);
#   2. every later one, which reads the cached index (target: at most 0.2 s);
#   3. beside `mame -romident` on the same file in the same hyperfine run, when the mame package
#      is installed (it reads the same lists, and its own ROM list, every time).
# The file is a 32 KiB chip read that matches nothing: every shape of it is looked up, and the
# tool exits 1 (mame -romident 9), which hyperfine is told to accept.
# Usage: bench/identify_mame_hash.sh [BUILD_DIR]   (default: build)
# RUNS sets the run count of the later identify (default 50), FIRST_RUNS that of the first (5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$(realpath "$build/bin/romwriter-cli")
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }
hash=/usr/share/games/mame/hash
[ -d "$hash" ] || { echo "MAME's hash folder is missing: apt-get install mame-data" >&2; exit 1; }
mame=/usr/games/mame

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 32768 /dev/urandom >"$work/chip.bin"
echo "$(ls "$hash"/*.xml | wc -l) lists, $(du -sh "$hash" | cut -f1) in $hash; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# Only MAME's lists, whatever the user keeps: no user folder, the hash folder named.
identify="env XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data $cli identify $work/chip.bin --db $hash"

echo "== peak memory of the first identify (the index built) and of a later one"
rm -rf "$work/cache"
/usr/bin/time -f "first: %e s wall, %U s user, %S s system, %M KiB peak" $identify >/dev/null 2>"$work/time" || true
tail -n 2 "$work/time"
/usr/bin/time -f "later: %e s wall, %U s user, %S s system, %M KiB peak" $identify >/dev/null 2>"$work/time" || true
tail -n 1 "$work/time"
ls -l "$work"/cache/romwriter/

echo "== the first identify, the index built each time"
hyperfine -N -i --runs "${FIRST_RUNS:-5}" --prepare "rm -rf $work/cache" --output=null "$identify"

echo "== every later identify"
$identify >/dev/null 2>&1 || true
if [ -x "$mame" ]; then
  hyperfine -N -i --warmup 1 --runs "${MAME_RUNS:-5}" --output=null \
    "$identify" "$mame -romident $work/chip.bin"
  hyperfine -N -i --runs "${FIRST_RUNS:-5}" --output=null \
    --prepare "rm -rf $work/cache" "$identify" \
    --prepare "true" "$mame -romident $work/chip.bin"
fi
hyperfine -N -i --warmup 3 --runs "${RUNS:-50}" --output=null "$identify"
