#!/usr/bin/env bash
# Runs the differential check: COUNT addresses generated with SEED, checked by URL_DIFF.
# Usage: tools/url-diff/run.sh URL_DIFF [SEED=1] [COUNT=100000]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
url_diff=${1:?usage: $0 URL_DIFF [SEED] [COUNT]}
if [ ! -d "$here/node_modules/whatwg-url" ]; then
  echo "$here/node_modules is missing: run tools/install-deps.sh test" >&2
  exit 1
fi
"${NODE:-node}" "$here/generate.js" "${2:-1}" "${3:-100000}" | "$url_diff"
