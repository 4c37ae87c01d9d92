#!/usr/bin/python3
"""The setup's two makensis passes (installer/make_setup.sh) on a small script of the same form
(two_passes/setup.nsi): the uninstaller read back from a setup (installer/written_uninstaller.py)
is the one makensis made for it, its own icon patched in; a second pass that makes another
uninstaller than the first fails the build and leaves no setup.

Usage: setup_two_passes.py <makensis> <make_setup.sh> <sign.sh> <output folder>
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ARGS = []
SCRIPT = Path(__file__).parent / "two_passes" / "setup.nsi"
sys.path.insert(0, str(Path(__file__).parents[2] / "installer"))
import written_uninstaller  # noqa: E402


class TwoPasses(unittest.TestCase):
    def setUp(self):
        self.makensis, self.make_setup, self.sign, out = ARGS
        self.folder = Path(tempfile.mkdtemp(prefix="two-passes-", dir=out))
        # A payload that weighs something in the solid stream before the uninstaller's items.
        self.payload = self.folder / "payload"
        self.payload.write_bytes(bytes(range(256)) * 400)

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.folder)], check=True)

    def test_the_uninstaller_read_back_is_the_one_makensis_made(self):
        # The first pass finishes its uninstaller (!uninstfinalize), so packs it whole; the second
        # has the setup write it from its own stub and the uninstaller's data.
        setups = {}
        for name, defines in (("whole", ["-DUNINSTALLER_PASS"]), ("from the stub", [])):
            setups[name] = self.folder / f"{len(setups)}.exe"
            subprocess.run([self.makensis, "-V2", *defines, f"-DOUT_FILE={setups[name]}",
                            f"-DUNINSTALLER_FOLDER={self.folder}", f"-DPAYLOAD={self.payload}",
                            str(SCRIPT)], check=True, capture_output=True)
        made = (self.folder / "made.exe").read_bytes()
        for name, setup in setups.items():
            with self.subTest(name):
                read = written_uninstaller.written_uninstaller(setup.read_bytes())
                self.assertTrue(read == made, "not the uninstaller makensis made")
        # The stub the uninstaller has is the setup's with the uninstaller's icon patched in.
        setup = setups["from the stub"].read_bytes()
        stub_size = next(offset for offset in range(0, len(setup), 512)
                         if setup[offset + 4:offset + 20] == written_uninstaller.SIGNATURE)
        self.assertTrue(made[:stub_size] != setup[:stub_size], "no icon patched in")

    def test_a_second_pass_that_makes_another_uninstaller_fails_the_build(self):
        for different, expected in ((False, 0), (True, 1)):
            with self.subTest(different_first_pass=different):
                setup = self.folder / "setup.exe"
                setup.unlink(missing_ok=True)
                result = subprocess.run(
                    ["sh", self.make_setup, self.makensis, self.sign, str(setup), "-V2",
                     f"-DPAYLOAD={self.payload}", *(["-DDIFFERENT_FIRST_PASS"] * different),
                     str(SCRIPT)], capture_output=True, text=True)
                self.assertEqual(result.returncode, expected, result.stderr)
                self.assertEqual(setup.exists(), not different)
                if different:
                    self.assertIn("is not the one whose SHA-256 it carries", result.stderr)
                # The passes' folder goes either way.
                self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                                 sorted(["payload"] + ["setup.exe"] * (not different)))


if __name__ == "__main__":
    ARGS = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
