#!/usr/bin/env bash
# Regenerates the golden image files exactly as the common toolchains write them: GNU objcopy
# (Intel HEX with CR LF) and srec_cat (LF). The tests read the committed files and never run
# these tools. The expected image is sample.bin placed at the address in the file's name.
set -euo pipefail
cd "$(dirname "$0")"
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7 + 3) & 0xFF for i in range(300)))" > sample.bin
objcopy -I binary -O ihex --change-addresses 0x7F80 sample.bin objcopy_7f80.hex
srec_cat sample.bin -binary -offset 0x0200 -o srec_cat_0200.hex -intel
srec_cat sample.bin -binary -offset 0x0100 -o srec_cat_0100.s19 -motorola -address-length=2
srec_cat sample.bin -binary -offset 0x1000 -o srec_cat_1000.s28 -motorola -address-length=3
srec_cat sample.bin -binary -offset 0x7FF0 -o srec_cat_7ff0.s37 -motorola -address-length=4
