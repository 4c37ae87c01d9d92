#!/usr/bin/env bash
# Installs the Debian packages that a set of needs requires, and nothing when they are all there.
# Usage: tools/install-deps.sh build|test|fuzz
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  nlohmann-json3-dev zlib1g-dev
  wine wine64 python3
  nsis osslsigncode
  wixl msitools
)
# libstdc++ 12's <expected> needs __cpp_concepts >= 202002L, which clang 16 does not define, so the
# fuzzing build uses LLVM's own libc++ 16, which has std::expected (preset linux-fuzz).
fuzz_packages=(cmake ninja-build clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev)
test_packages=(
  "${build_packages[@]}"
  "${fuzz_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  xvfb xauth xdotool python3-pefile nodejs
  osslsigncode openssl
  chromium-headless-shell
)

case "${1:-}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  fuzz) wanted=("${fuzz_packages[@]}") ;;
  *) echo "usage: $0 build|test|fuzz" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
install_packages() {
  echo "Installing: $*"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}
[ ${#missing[@]} -eq 0 ] || install_packages "${missing[@]}"

if [ "$1" = test ]; then
  # The URL parser's differential check runs the URL Standard's reference implementation: the
  # exact versions of tools/url-diff/package-lock.json. Some Node.js packages bring npm, Debian's
  # does not.
  command -v npm >/dev/null || install_packages npm
  # The setup's winget manifests are validated with ajv and yaml, likewise locked.
  for node_project in "$(dirname "$0")/url-diff" "$(dirname "$0")/../tests/installer/winget"; do
    installed_lock="$node_project/node_modules/.installed-package-lock.json"
    if ! cmp -s "$node_project/package-lock.json" "$installed_lock"; then
      npm ci --prefix "$node_project" --no-audit --no-fund --silent
      cp "$node_project/package-lock.json" "$installed_lock"
    fi
  done
fi
