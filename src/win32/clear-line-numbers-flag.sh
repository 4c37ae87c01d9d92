#!/bin/sh
# Clears IMAGE_FILE_LINE_NUMS_STRIPPED (0x0004) in the COFF file header of a PE image. GNU ld
# sets this obsolete flag on every image it links; our executables declare only what they are:
# an executable image that is large-address aware.
# Usage: clear-line-numbers-flag.sh <image>
set -eu
image=$1

read_unsigned() {  # offset size
  od -An -t "u$2" -j "$1" -N "$2" "$image" | tr -d ' '
}

pe_offset=$(read_unsigned 60 4)
signature=$(od -An -c -j "$pe_offset" -N 4 "$image" | tr -d ' ')
if [ "$signature" != 'PE\0\0' ]; then
  echo "$image: no PE signature at offset $pe_offset" >&2
  exit 1
fi

# The characteristics field follows the signature (4 bytes) and five fields (18 bytes).
field=$((pe_offset + 22))
characteristics=$(read_unsigned "$field" 2)
cleared=$((characteristics & ~0x0004))
[ "$cleared" -eq "$characteristics" ] && exit 0
low=$(printf '%03o' $((cleared & 0xFF)))
high=$(printf '%03o' $((cleared >> 8)))
printf "\\$low\\$high" | dd of="$image" bs=1 seek="$field" count=2 conv=notrunc status=none
