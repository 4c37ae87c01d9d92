#!/bin/sh
# Clears the obsolete COFF "stripped" flags in the file header of a PE image:
# IMAGE_FILE_LINE_NUMS_STRIPPED (0x0004), which GNU ld sets on every image it links, and
# IMAGE_FILE_LOCAL_SYMS_STRIPPED (0x0008) and IMAGE_FILE_DEBUG_STRIPPED (0x0200), which it adds when
# the image is linked stripped. Our executables declare only what they are: an executable image
# that is large-address aware.
# Usage: clear-stripped-flags.sh <image>
set -eu
image=$1

. "$(dirname "$0")/pe-image.sh"

# The characteristics field follows the signature (4 bytes) and five fields (18 bytes).
field=$((pe_offset + 22))
characteristics=$(read_unsigned "$field" 2)
cleared=$((characteristics & ~(0x0004 | 0x0008 | 0x0200)))
[ "$cleared" -eq "$characteristics" ] && exit 0
low=$(printf '%03o' $((cleared & 0xFF)))
high=$(printf '%03o' $((cleared >> 8)))
printf "\\$low\\$high" | dd of="$image" bs=1 seek="$field" count=2 conv=notrunc status=none
