"""Writes the list of a fixed-version runtime's files that a setup carries, for its helper to
check (installer/core/include/installer/runtime_files.h): one "<SHA-256> <path>" a line, the path
relative to the installation's folder, the runtime's folder (FIXED_RUNTIME_PATH of the setup's
settings) first, with backslashes.

Usage: runtime_file_list.py <setup-settings.nsh> <runtime folder> <output>
"""

import hashlib
import re
import sys
from pathlib import Path


def fixed_runtime_path(settings):
    for line in Path(settings).read_text(encoding="utf-8").splitlines():
        match = re.fullmatch(r'!define FIXED_RUNTIME_PATH "(.*)"', line)
        if match:
            return match.group(1).replace("$$", "$")
    sys.exit(f"{settings}: no FIXED_RUNTIME_PATH (the setup's mode is not fixed-runtime)")


def main(settings, folder, output):
    prefix = fixed_runtime_path(settings)
    root = Path(folder)
    lines = []
    for path in sorted(p for p in root.rglob("*") if p.is_file()):
        relative = "\\".join((prefix, *path.relative_to(root).parts))
        lines.append(f"{hashlib.sha256(path.read_bytes()).hexdigest()} {relative}\n")
    if not lines:
        sys.exit(f"{folder}: no files")
    Path(output).write_text("".join(lines), encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
