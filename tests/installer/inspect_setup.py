#!/usr/bin/python3
"""Inspects the built setup: a 64-bit GUI executable of at most 600 KB asking for no elevation,
with the program's icon images and a version record of its own. Runs with Debian's python3-pefile.

Usage: inspect_setup.py <Larkomir-Setup-<version>.exe> <version> <resources folder>
"""

import sys
import unittest
from pathlib import Path

import pefile

import texts

RT_ICON, RT_VERSION, RT_MANIFEST = 3, 16, 24
SETUP = Path()
VERSION = ""
RESOURCES = Path()


class Setup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(str(SETUP))

    def resources(self, kind):
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == kind:
                for name in entry.directory.entries:
                    for language in name.directory.entries:
                        data = language.data.struct
                        yield self.pe.get_data(data.OffsetToData, data.Size)

    def test_small(self):
        # The whole setup, program and helper included, stays a quick download.
        self.assertLessEqual(SETUP.stat().st_size, 600 * 1024)

    def test_pe32_plus_gui(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, 0x20B)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2)

    def test_asks_for_no_elevation(self):
        manifest = b"".join(self.resources(RT_MANIFEST))
        self.assertIn(b'level="asInvoker"', manifest)

    def test_icon_images_are_the_programs(self):
        images = set(self.resources(RT_ICON))
        for side in (16, 32, 48, 256):
            self.assertIn((RESOURCES / "icons" / f"icon-{side}.png").read_bytes(), images)

    def test_version_record(self):
        strings = {}
        for group in self.pe.FileInfo:
            for info in group:
                if info.Key == b"StringFileInfo":
                    for table in info.StringTable:
                        strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        self.assertEqual(strings["ProductName"], texts.PRODUCT_NAME)
        self.assertEqual(strings["CompanyName"], texts.MAKER_NAME)
        self.assertEqual(strings["FileDescription"], texts.SETUP_CAPTION)
        self.assertEqual(strings["FileVersion"], VERSION)
        self.assertEqual(strings["ProductVersion"], VERSION)
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch = (int(part) for part in VERSION.split("."))
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                         ((major << 16) | minor, patch << 16))


if __name__ == "__main__":
    SETUP, VERSION, RESOURCES = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    unittest.main(argv=sys.argv[:1])
