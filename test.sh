#!/usr/bin/env bash
# Builds the native (sanitized) and the Windows presets and runs every test through ctest; builds
# the benchmark and fuzzing presets too, and gives each fuzzer a short run.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test

tools/check-format.sh

cmake --preset linux-debug >/dev/null
cmake --build --preset linux-debug
cmake --preset windows >/dev/null
cmake --build --preset windows

cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz

status=0
# A fixed number of inputs from an empty corpus: a smoke run that the fuzzers build, start and
# survive what they generate first. Long runs are tools/fuzz-url.sh's job.
for fuzzer in build/linux-fuzz/tests/url/fuzz/url_fuzzer build/linux-fuzz/tests/host/core/fuzz/*_fuzzer; do
  log="build/linux-fuzz/$(basename "$fuzzer").log"
  if ! "$fuzzer" -runs=20000 -seed=1 >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzzer failed: $fuzzer" >&2
    status=1
  fi
done
ctest --preset linux-debug -j2 || status=1
ctest --preset windows || status=1
exit $status
