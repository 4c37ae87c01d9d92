#!/usr/bin/python3
"""written_uninstaller.py <setup> <output>: writes to <output> the uninstaller that the NSIS setup
<setup> (built with SetCompressor /SOLID lzma) writes at install time, read from its data as the
setup's WriteUninstaller reads it, so that the build can compare it with the uninstaller whose
SHA-256 the setup carries.

The setup is its stub (the program NSIS runs), then, at a multiple of 512 bytes, its first header
(flags, 0xDEADBEEF, "NullsoftInst", two lengths), then the LZMA properties (5 bytes) and one raw
LZMA stream: the header and each data item, each after its length (4 bytes, little-endian). The
uninstaller's items come last. An uninstaller finished at build time (!uninstfinalize, a signed
one) is the last item whole; otherwise the setup writes its own stub with the uninstaller's icon
patched in (the last item but one: records of size, offset and bytes, ended by a zero size),
followed by the last item, the uninstaller's data, itself starting with a first header.
"""

import lzma
import struct
import sys
from pathlib import Path

SIGNATURE = b"\xef\xbe\xad\xdeNullsoftInst"
FIRST_HEADER_SIZE = 28


def fail(reason):
    sys.exit(f"written_uninstaller.py: {reason}")


def written_uninstaller(setup):
    stub_size = next((offset for offset in range(0, len(setup), 512)
                      if setup[offset + 4:offset + 4 + len(SIGNATURE)] == SIGNATURE), None)
    if stub_size is None:
        fail("no NSIS first header")
    compressed = setup[stub_size + FIRST_HEADER_SIZE:]
    properties, dictionary_size = compressed[0], struct.unpack_from("<I", compressed, 1)[0]
    if properties >= 9 * 5 * 5:
        fail("the data is not one solid LZMA stream")
    decompressor = lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=[{
        "id": lzma.FILTER_LZMA1, "dict_size": dictionary_size, "lc": properties % 9,
        "lp": properties // 9 % 5, "pb": properties // 45}])
    try:
        data = decompressor.decompress(compressed[5:])
    except lzma.LZMAError as error:
        fail(f"the data is not one solid LZMA stream ({error})")

    # The header, then the data items, each after its length; together exactly the stream.
    items = []
    position = 0
    while position < len(data):
        if position + 4 > len(data):
            fail("the data ends inside an item's length")
        (length,) = struct.unpack_from("<I", data, position)
        if position + 4 + length > len(data):
            fail("an item reaches past the data")
        items.append(data[position + 4:position + 4 + length])
        position += 4 + length
    if len(items) < 3:
        fail("no uninstaller in the data")

    last = items[-1]
    if last[:2] == b"MZ":
        return last
    if last[4:4 + len(SIGNATURE)] != SIGNATURE:
        fail("the last item is neither an uninstaller nor an uninstaller's data")
    stub = bytearray(setup[:stub_size])
    icon = items[-2]
    position = 0
    while True:
        if position + 4 > len(icon):
            fail("the uninstaller's icon data ends without its zero size")
        (size,) = struct.unpack_from("<I", icon, position)
        if size == 0:
            break
        (offset,) = struct.unpack_from("<I", icon, position + 4)
        if position + 8 + size > len(icon) or offset + size > len(stub):
            fail("the uninstaller's icon data reaches past the stub")
        stub[offset:offset + size] = icon[position + 8:position + 8 + size]
        position += 8 + size
    return bytes(stub) + last


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    Path(sys.argv[2]).write_bytes(written_uninstaller(Path(sys.argv[1]).read_bytes()))


if __name__ == "__main__":
    main()
