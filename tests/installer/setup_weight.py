#!/usr/bin/python3
"""The setup weighs at most 1.25 times the plainest per-user NSIS setup of the same program
(bare/bare-setup.nsi: Modern UI, Russian, the program, an uninstaller, both shortcuts, the entry),
built here in the same run from the same packed program and signed when the build signs.

Usage: setup_weight.py <setup> <makensis> <run_makensis.sh> <sign.sh> <bare script> <program>
                       <icon> <output folder>
"""

import subprocess
import sys
import unittest
from pathlib import Path

ARGS = []


class Weight(unittest.TestCase):
    def test_at_most_a_quarter_above_a_bare_setup(self):
        setup, makensis, run_makensis, sign, script, program, icon, out = ARGS
        bare = Path(out) / "Larkomir-Setup-bare.exe"
        bare.unlink(missing_ok=True)
        subprocess.run(["sh", run_makensis, makensis, sign, "-V2", "-INPUTCHARSET", "UTF8",
                        f"-DOUT_FILE={bare}", f"-DPROGRAM_FILE={program}", f"-DICON_FILE={icon}",
                        script], check=True, capture_output=True)
        ours, plain = Path(setup).stat().st_size, bare.stat().st_size
        print(f"setup {ours} B, bare setup {plain} B: {ours / plain:.3f}")
        self.assertLessEqual(ours, 1.25 * plain)


if __name__ == "__main__":
    ARGS = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
