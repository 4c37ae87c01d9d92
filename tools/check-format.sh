#!/usr/bin/env bash
# Fails when a C or C++ source of ours differs from .clang-format. Generated sources are exempt.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' | grep -v '/generated/' || true)
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run -Werror "${files[@]}"
