#!/usr/bin/python3
"""Inspects the built Larkomir.exe: header fields, imports, resource tree, icon group and images,
version record and manifest; its size, and from the linker map beside it (Larkomir.map) that none
of libstdc++'s file-system, stream or locale objects is linked in. Also checks the header checksum
of every PE image the build links (the shipped program, its test variants, the test programs and
DLLs). Runs with Debian's python3-pefile (/usr/bin/python3).

Usage: inspect_executable.py <Larkomir.exe> <resources folder> <build folder>
"""

import re
import struct
import sys
import unittest
import zlib
from pathlib import Path

import pefile

import texts

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LANG_EN_US = 1033
ICON_SIDES = [16, 24, 32, 48, 64, 256]

# DLLs that ship with every Windows since 6.0; nothing else may be imported.
WINDOWS_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "advapi32.dll", "shlwapi.dll", "msvcrt.dll", "version.dll", "ws2_32.dll",
    "bcrypt.dll", "uxtheme.dll", "dwmapi.dll", "winmm.dll", "crypt32.dll", "secur32.dll",
}

MANIFEST = (
    b'<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">\n'
    b'  <dependency>\n'
    b'    <dependentAssembly>\n'
    b'      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
    b' processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>\n'
    b'    </dependentAssembly>\n'
    b'  </dependency>\n'
    b'</assembly>\n'
)

# The shipped file's ceiling: 800 KB.
MAX_SIZE = 800 * 1024

# libstdc++ members of std::filesystem, iostreams and locales, which the program must not pull in.
HEAVY_LIBSTDCXX_MEMBERS = re.compile(r"libstdc\+\+\.a\((fs_\w+|\w*locale\w*|\w*stream\w*|ios\w*|"
                                     r"\w*codecvt\w*|\w*facets\w*)\.o\)")

EXE = Path()
RESOURCES = Path()
BUILD = Path()


def resource_tree(pe):
    """{type: {id: {language: bytes}}} of the executable's resource directory."""
    tree = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        ids = tree.setdefault(type_entry.id if type_entry.id is not None else str(type_entry.name), {})
        for id_entry in type_entry.directory.entries:
            languages = ids.setdefault(id_entry.id if id_entry.id is not None else str(id_entry.name), {})
            for language_entry in id_entry.directory.entries:
                data = language_entry.data.struct
                languages[language_entry.id] = pe.get_data(data.OffsetToData, data.Size)
    return tree


def png_chunks(data):
    """[(type, payload)] of a PNG file, checking its signature and every CRC."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("no PNG signature")
    chunks, at = [], 8
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind = data[at + 4 : at + 8]
        payload = data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(kind + payload) != crc:
            raise AssertionError(f"bad CRC in chunk {kind!r}")
        chunks.append((kind.decode("ascii"), payload))
        at += 12 + length
    return chunks


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(str(EXE))
        cls.tree = resource_tree(cls.pe)

    def test_header(self):
        file_header, optional = self.pe.FILE_HEADER, self.pe.OPTIONAL_HEADER
        expected = [
            ("machine AMD64", file_header.Machine, 0x8664),
            ("PE32+", optional.Magic, 0x20B),
            ("executable image, large-address aware, nothing else", file_header.Characteristics, 0x0022),
            ("Windows GUI subsystem", optional.Subsystem, 2),
            ("OS version 6.0", (optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion), (6, 0)),
            ("subsystem version 6.0", (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion), (6, 0)),
            ("high-entropy VA, dynamic base, NX, TS aware", optional.DllCharacteristics, 0x8160),
            ("1 MiB stack reserved", optional.SizeOfStackReserve, 1 << 20),
            ("4 KiB stack committed", optional.SizeOfStackCommit, 4096),
        ]
        for what, actual, wanted in expected:
            with self.subTest(what):
                self.assertEqual(actual, wanted)

    def test_size_at_most_800_kb(self):
        self.assertLessEqual(EXE.stat().st_size, MAX_SIZE)

    def test_no_file_system_stream_or_locale_objects_linked(self):
        linked = EXE.with_suffix(".map").read_text(errors="replace")
        self.assertIn("libstdc++.a(", linked, "a map of a static link")
        self.assertEqual(sorted(set(HEAVY_LIBSTDCXX_MEMBERS.findall(linked))), [])

    def test_imports_only_windows_dlls_and_task_dialog(self):
        imports = {entry.dll.decode().lower(): {i.name.decode() for i in entry.imports if i.name}
                   for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(set(imports), WINDOWS_DLLS, "a DLL that Windows does not ship")
        self.assertIn("TaskDialogIndirect", imports.get("comctl32.dll", set()))

    def test_resource_tree(self):
        shape = {kind: {rid: sorted(langs) for rid, langs in ids.items()} for kind, ids in self.tree.items()}
        self.assertEqual(shape, {
            RT_ICON: {i: [LANG_EN_US] for i in range(1, 7)},
            RT_GROUP_ICON: {32512: [LANG_EN_US]},
            RT_VERSION: {1: [LANG_EN_US]},
            RT_MANIFEST: {1: [LANG_EN_US]},
        })

    def test_icon_group_lists_the_real_images(self):
        group = self.tree[RT_GROUP_ICON][32512][LANG_EN_US]
        self.assertEqual(len(group), 6 + 6 * 14)
        self.assertEqual(struct.unpack_from("<HHH", group, 0), (0, 1, 6))
        for index, side in enumerate(ICON_SIDES):
            with self.subTest(side=side):
                width, height, colours, reserved, planes, bits, size, icon_id = struct.unpack_from(
                    "<BBBBHHIH", group, 6 + 14 * index)
                written = 0 if side == 256 else side
                self.assertEqual((width, height, colours, reserved, planes, bits, icon_id),
                                 (written, written, 0, 0, 1, 32, index + 1))
                self.assertEqual(size, len(self.tree[RT_ICON][index + 1][LANG_EN_US]))

    def test_icon_images_are_minimal_rgba_pngs(self):
        for index, side in enumerate(ICON_SIDES):
            with self.subTest(side=side):
                image = self.tree[RT_ICON][index + 1][LANG_EN_US]
                self.assertEqual(image, (RESOURCES / "icons" / f"icon-{side}.png").read_bytes(),
                                 "the committed image, whole")
                chunks = png_chunks(image)
                self.assertEqual([kind for kind, _ in chunks], ["IHDR", "IDAT", "IEND"])
                header = struct.unpack(">IIBBBBB", chunks[0][1])
                self.assertEqual(header, (side, side, 8, 6, 0, 0, 0))

    def test_version_record(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        expected = [
            ("Signature", 0xFEEF04BD), ("StrucVersion", 0x00010000),
            ("FileVersionMS", 0x00010000), ("FileVersionLS", 0),
            ("ProductVersionMS", 0x00010000), ("ProductVersionLS", 0),
            ("FileFlagsMask", 0x3F), ("FileFlags", 0), ("FileOS", 0x00040004),
            ("FileType", 1), ("FileSubtype", 0), ("FileDateMS", 0), ("FileDateLS", 0),
        ]
        for field, wanted in expected:
            with self.subTest(field):
                self.assertEqual(getattr(fixed, field), wanted)

        string_infos = [info for group in self.pe.FileInfo for info in group if info.Key == b"StringFileInfo"]
        var_infos = [info for group in self.pe.FileInfo for info in group if info.Key == b"VarFileInfo"]
        self.assertEqual(len(string_infos), 1)
        tables = string_infos[0].StringTable
        self.assertEqual([table.LangID for table in tables], [b"000004b0"])
        self.assertEqual(list(tables[0].entries.items()), [
            (b"CompanyName", texts.MAKER_NAME.encode()),
            (b"FileDescription", texts.PRODUCT_NAME.encode()),
            (b"FileVersion", b"1.0.0"),
            (b"ProductName", texts.PRODUCT_NAME.encode()),
            (b"ProductVersion", b"1.0.0"),
        ])
        self.assertEqual(len(var_infos), 1)
        translations = [var.entry for var in var_infos[0].Var]
        self.assertEqual(translations, [{b"Translation": "0x0000 0x04b0"}])

    def test_manifest_bytes(self):
        manifest = self.tree[RT_MANIFEST][1][LANG_EN_US]
        # UTF-8 without byte-order mark or XML declaration; only the common-controls dependency.
        self.assertEqual(manifest, MANIFEST)


def built_images():
    """Every PE image the build links: the programs in bin/ and the test programs and DLLs below
    tests/, leaving out CMake's own compiler probes and the setups, which NSIS writes (its stub
    checks the setup's integrity with a CRC of its own over the file, header included). (Elsewhere
    in the build tree lie Wine prefixes, whose Windows DLLs are not ours.)"""
    return sorted(path for folder in ("bin", "tests") for pattern in ("*.exe", "*.dll")
                  for path in (BUILD / folder).rglob(pattern)
                  if "CMakeFiles" not in path.relative_to(BUILD).parts
                  and not path.name.startswith("Larkomir-Setup-"))


class Checksums(unittest.TestCase):
    def test_every_built_image_has_its_checksum(self):
        images = built_images()
        self.assertIn(EXE.resolve(), [image.resolve() for image in images])
        for image in images:
            with self.subTest(image=str(image.relative_to(BUILD))):
                pe = pefile.PE(str(image), fast_load=True)
                try:
                    # pefile computes it as ImageHlp's CheckSumMappedFile does.
                    self.assertEqual(hex(pe.OPTIONAL_HEADER.CheckSum), hex(pe.generate_checksum()))
                finally:
                    pe.close()


if __name__ == "__main__":
    EXE, RESOURCES, BUILD = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
