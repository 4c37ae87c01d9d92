#!/usr/bin/env bash
# Cross-builds the Windows program into out/windows/Larkomir.exe, its per-user setup into
# out/windows/Larkomir-Setup-<version>.exe, its per-machine Windows Installer package into
# out/windows/Larkomir-<version>.msi and their winget manifests into out/windows/winget/<version>/,
# all signed when a signing certificate is configured (README.md, "Signing").
# ./build.sh --run also starts it under Wine afterwards.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build
if ! sh installer/sign.sh --configured; then
  echo "No signing certificate configured (LARKOMIR_SIGN_PKCS12 or LARKOMIR_SIGN_PKCS11_MODULE): building unsigned"
fi
cmake --preset windows >/dev/null
cmake --build --preset windows
mkdir -p out/windows
if [ -f build/windows/bin/Larkomir.exe ]; then
  cp build/windows/bin/Larkomir.exe out/windows/Larkomir.exe
  echo "Built out/windows/Larkomir.exe"
fi
# The version is the project's, in the root CMakeLists.txt.
version=$(sed -n 's/^project(Larkomir VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="Larkomir-Setup-${version}.exe"
if [ -f "build/windows/bin/$setup" ]; then
  cp "build/windows/bin/$setup" "out/windows/$setup"
  echo "Built out/windows/$setup"
fi
msi="Larkomir-${version}.msi"
if [ -f "build/windows/bin/$msi" ]; then
  cp "build/windows/bin/$msi" "out/windows/$msi"
  echo "Built out/windows/$msi"
fi
if [ -d "build/windows/bin/winget/$version" ]; then
  mkdir -p out/windows/winget
  rm -rf "out/windows/winget/$version"
  cp -r "build/windows/bin/winget/$version" "out/windows/winget/$version"
  echo "Wrote out/windows/winget/$version/ (the winget manifests of $setup and $msi)"
fi
if [ "${1:-}" = "--run" ]; then
  exec wine out/windows/Larkomir.exe
fi
