#!/usr/bin/env bash
# romwriter-cli against srec_cat, whole process, side by side with hyperfine in one run each:
#   1. convert of srec_cat's default Intel HEX of 64 KiB (32 data bytes a record, led by its
#      type-04 record) to the 32,769-byte raw image (target: at most half of srec_cat's time);
#   2. convert of a 10 MB S-record file whose records all lie above 0xFFFF (every data byte an
#      address-overflow diagnostic; target: no slower than srec_cat);
#   3. --version start-up (target: within 1.5 times srec_cat --version).
# Both tools write the same raw image (checked with cmp before timing); diagnostics go to
# /dev/null for both alike. Usage: bench/compare_convert.sh [BUILD_DIR]   (default: build)
# RUNS sets hyperfine's run count for the small cases (default 200).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$build/bin/romwriter-cli
[ -x "$cli" ] || { echo "build romwriter-cli first: cmake --build $build --target romwriter-cli" >&2; exit 1; }
runs=${RUNS:-200}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

srec_cat -generate 0 0x10000 -repeat-string "romwriter benchmark image " \
  -o "$work/image.hex" -intel
# 3.6 million data bytes from 0x10000 on, 16 to an S2 record: about 10 MB of text.
srec_cat -generate 0x10000 0x380000 -repeat-string "romwriter overflow " \
  -o "$work/above.s28" -motorola -output_block_size=16
ls -l "$work/image.hex" "$work/above.s28"

to_raw() { # INPUT FORMAT OUTPUT: srec_cat's form of the conversion
  echo "srec_cat $1 $2 -crop 0 0x8000 -fill 0xFF 0 0x8001 -o $3 -binary"
}
check_same() { # INPUT FORMAT
  "$cli" convert "$1" "$work/cli.bin" 2>/dev/null
  $(to_raw "$1" "$2" "$work/srec_cat.bin") 2>/dev/null
  cmp "$work/cli.bin" "$work/srec_cat.bin" && echo "$1: outputs identical ($(stat -c %s "$work/cli.bin") bytes)"
}
check_same "$work/image.hex" -intel
check_same "$work/above.s28" -motorola
echo "diagnostic lines written for above.s28: $("$cli" convert "$work/above.s28" "$work/cli.bin" 2>&1 >/dev/null | wc -l)"

hyperfine --warmup 5 --runs "$runs" -N --output=null \
  "$cli convert $work/image.hex $work/cli.bin" \
  "$(to_raw "$work/image.hex" -intel "$work/srec_cat.bin")"
hyperfine --warmup 2 --runs "${BIG_RUNS:-20}" -N --output=null \
  "$cli convert $work/above.s28 $work/cli.bin" \
  "$(to_raw "$work/above.s28" -motorola "$work/srec_cat.bin")"
hyperfine --warmup 5 --runs "$runs" -N --output=null \
  "$cli --version" \
  "srec_cat --version"
