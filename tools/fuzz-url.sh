#!/usr/bin/env bash
# Builds the URL parser's libFuzzer target (preset linux-fuzz: clang-16, ASan + UBSan) and runs it.
# Usage: tools/fuzz-url.sh [seconds=60] [build-dir=build/linux-fuzz] [more libFuzzer options…]
# Findings land in <build-dir>/fuzz-artifacts/; keep each as a case in tests/url/regression_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build_dir="${2:-build/linux-fuzz}"
shift $(($# < 2 ? $# : 2))

# The linux-fuzz preset: clang 16 with LLVM's libc++ 16. Debian's libFuzzer runtime is itself built
# against libstdc++, which is linked as well (the two do not share symbols).
tools/install-deps.sh fuzz

cmake --preset linux-fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j2 --target url_fuzzer

# Seeds: every input of the conformance data, without a base and with its own base.
corpus="$build_dir/fuzz-corpus"
mkdir -p "$corpus" "$build_dir/fuzz-artifacts"
/usr/bin/python3 - "$corpus" <<'PY'
import hashlib, json, pathlib, sys
corpus = pathlib.Path(sys.argv[1])
for case in json.load(open("tests/data/wpt-url/urltestdata.json", encoding="utf-8")):
    if isinstance(case, dict):
        text = case["input"].encode("utf-8", "surrogatepass")
        seeds = [b"\x06" + text]
        if case.get("base"):
            seeds.append(b"\x07" + case["base"].encode("utf-8", "surrogatepass") + b"\n" + text)
        for data in seeds:
            (corpus / hashlib.sha1(data).hexdigest()).write_bytes(data)
PY

exec "$build_dir/tests/url/fuzz/url_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$build_dir/fuzz-artifacts/" "$@" "$corpus"
