#!/usr/bin/env bash
# Builds the native (sanitized) and the Windows presets and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test

tools/check-format.sh

cmake --preset linux-debug >/dev/null
cmake --build --preset linux-debug
cmake --preset windows >/dev/null
cmake --build --preset windows

status=0
ctest --preset linux-debug -j2 || status=1
ctest --preset windows || status=1
exit $status
