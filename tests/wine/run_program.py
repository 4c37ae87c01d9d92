"""Runs one Windows test program under Wine through the shared harness (harness.py) and
fails with the program's own failure messages.

Usage: run_program.py <program.exe> [arguments...]
"""
import sys

import harness


def main(program, *arguments):
    with harness.Session() as wine:
        code, report = wine.run_console(program, *arguments)
    if report is None:
        sys.exit(f"{program} printed no report (exit code {code})")
    for failure in report["failures"]:
        print(f"FAILED: {failure}")
    if code != 0 or report["failures"]:
        sys.exit(f"{program} {' '.join(arguments)}: exit code {code}")
    print("passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
