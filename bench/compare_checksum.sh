#!/usr/bin/env bash
# romwriter-cli checksum of a 32 KiB raw image against srec_cat computing the CRC-32 of the
# same bytes, whole process, side by side with hyperfine in one run (target: at most half of
# srec_cat's time). Both CRC-32 values are printed first and must agree.
# Usage: bench/compare_checksum.sh [BUILD_DIR]   (default: build); RUNS sets the run count.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$build/bin/romwriter-cli
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }
runs=${RUNS:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 32768 /dev/urandom > "$work/image.bin"

# srec_cat appends the CRC-32 (little-endian) after the data; the last 4 bytes of its output.
srec_crc() {
  srec_cat "$work/image.bin" -binary -crc32-l-e 0x8000 -crop 0x8000 0x8004 -offset -0x8000 \
    -o "$work/crc.bin" -binary
}
srec_crc
echo "srec_cat:      crc32=0x$(od -An -tx4 "$work/crc.bin" | tr -d ' ' | tr a-f A-F)"
echo "romwriter-cli: $("$cli" checksum "$work/image.bin")"

hyperfine --warmup 10 --runs "$runs" -N --output=null \
  "$cli checksum $work/image.bin" \
  "srec_cat $work/image.bin -binary -crc32-l-e 0x8000 -crop 0x8000 0x8004 -offset -0x8000 -o $work/crc.bin -binary"
