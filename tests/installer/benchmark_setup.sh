#!/bin/sh
# benchmark_setup.sh [<windows build folder>]: times a silent install of the built setup against
# the bare NSIS setup of the same program under Wine (test_setup.py's SetupTime, run with the
# arguments, environment and folder ctest gives the installer's Wine tests) and prints both and
# their ratio.
set -eu
build=${1:-build/windows}
command=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, shlex, sys
test = next(t for t in json.load(sys.stdin)["tests"] if t["name"] == "installer.wine.silent_install")
words = test["command"]
words[words.index("SilentInstall")] = "SetupTime"
properties = {p["name"]: p["value"] for p in test.get("properties", [])}
print("cd " + shlex.quote(properties["WORKING_DIRECTORY"]) + " && env " +
      shlex.join(properties.get("ENVIRONMENT", [])) + " " + shlex.join(words))')
eval "$command"
