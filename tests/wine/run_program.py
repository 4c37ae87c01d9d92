"""Runs one Windows test program under Wine through the shared harness (harness.py) and
fails with the program's own failure messages.

Usage: run_program.py <program.exe> [arguments...]

The program runs without elevation, as a user starts it; with LARKOMIR_RUN_ELEVATED=1 in the
environment, with the administrator's token that Wine gives every process.
"""
import os
import sys

import harness


def main(program, *arguments):
    with harness.Session() as wine:
        if os.environ.get("LARKOMIR_RUN_ELEVATED") == "1":
            code, report = wine.run_console(program, *arguments)
        else:
            code, report = wine.run_console(harness.HELPER, "as-invoker",
                                            harness.windows_path(program), *arguments)
    if report is None:
        sys.exit(f"{program} printed no report (exit code {code})")
    for failure in report["failures"]:
        print(f"FAILED: {failure}")
    if code != 0 or report["failures"]:
        sys.exit(f"{program} {' '.join(arguments)}: exit code {code}")
    print("passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
