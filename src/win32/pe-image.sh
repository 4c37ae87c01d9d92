# Sourced by the post-link steps that edit a PE image in place: reads its header fields.
# Needs $image. Sets pe_offset to the offset of the "PE\0\0" signature, or ends the step.

read_unsigned() {  # offset size
  od -An -t "u$2" -j "$1" -N "$2" "$image" | tr -d ' '
}

pe_offset=$(read_unsigned 60 4)
signature=$(od -An -c -j "$pe_offset" -N 4 "$image" | tr -d ' ')
if [ "$signature" != 'PE\0\0' ]; then
  echo "$image: no PE signature at offset $pe_offset" >&2
  exit 1
fi
