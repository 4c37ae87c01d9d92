#!/bin/sh
# Writes the checksum of a PE image into its optional header, computed as ImageHlp's
# CheckSumMappedFile computes it: the image's little-endian 16-bit words (a last odd byte as a word
# of its own, the checksum field read as zero) added with the carry folded back in after each
# addition, then the image's length added. A step that edits the image after the linker wrote the
# checksum must run this last.
# Usage: update-pe-checksum.sh <image>
set -eu
image=$1

. "$(dirname "$0")/pe-image.sh"

# The checksum follows the signature (4 bytes), the file header (20 bytes) and 64 bytes of the
# optional header, in PE32 and PE32+ alike.
field=$((pe_offset + 88))
checksum=$(od -An -v -t u1 "$image" | awk -v field="$field" '
  {
    for (i = 1; i <= NF; i++) {
      byte = (at >= field && at < field + 4) ? 0 : $i
      if (at % 2 == 0) {
        low = byte
      } else {
        sum += low + byte * 256
        sum = sum % 65536 + int(sum / 65536)
      }
      at++
    }
  }
  END {
    if (at % 2 == 1) sum += low
    sum = sum % 65536 + int(sum / 65536)
    sum = sum % 65536 + int(sum / 65536)
    printf "%.0f\n", sum + at
  }')

bytes=''
for shift in 0 8 16 24; do
  bytes="$bytes\\$(printf '%03o' $(((checksum >> shift) & 0xFF)))"
done
printf "$bytes" | dd of="$image" bs=1 seek="$field" count=4 conv=notrunc status=none
