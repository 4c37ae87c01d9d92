#!/usr/bin/env bash
# Cross-builds the Windows program into out/windows/Larkomir.exe.
# ./build.sh --run also starts it under Wine afterwards.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build
cmake --preset windows >/dev/null
cmake --build --preset windows
mkdir -p out/windows
if [ -f build/windows/bin/Larkomir.exe ]; then
  cp build/windows/bin/Larkomir.exe out/windows/Larkomir.exe
  echo "Built out/windows/Larkomir.exe"
fi
if [ "${1:-}" = "--run" ]; then
  exec wine out/windows/Larkomir.exe
fi
