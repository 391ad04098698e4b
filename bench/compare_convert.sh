#!/usr/bin/env bash
# romwriter-cli convert against srec_cat on the same 64 KiB Intel HEX file, whole process,
# side by side with hyperfine. Both write the 32,769-byte raw image: 0 to 0x7FFF from the
# file, 0xFF at 0x8000. Usage: bench/compare_convert.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$build/bin/romwriter-cli
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
srec_cat -generate 0 0x10000 -repeat-string "romwriter benchmark image " \
  -o "$work/image.hex" -intel -output_block_size=16

# The diagnostic for srec_cat's extended address record goes to standard error; both runs
# keep standard error out of the terminal alike.
"$cli" convert "$work/image.hex" "$work/cli.bin" 2>/dev/null
srec_cat "$work/image.hex" -intel -crop 0 0x8000 -fill 0xFF 0 0x8001 -o "$work/srec_cat.bin" -binary
cmp "$work/cli.bin" "$work/srec_cat.bin" && echo "outputs identical ($(stat -c %s "$work/cli.bin") bytes)"

hyperfine --warmup 5 --runs "${RUNS:-200}" -N \
  "$cli convert $work/image.hex $work/cli.bin" \
  "srec_cat $work/image.hex -intel -crop 0 0x8000 -fill 0xFF 0 0x8001 -o $work/srec_cat.bin -binary"
