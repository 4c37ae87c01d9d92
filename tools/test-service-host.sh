#!/usr/bin/env bash
# Builds the native (sanitized) and the Windows presets for another service host and runs their
# tests: the native tests, the Wine tests and the engine-mode tests on a real Chromium all follow
# the configured LARKOMIR_SERVICE_HOST, so each of them shows whether the program and its tests
# hold for that host. Its own build folders (build/service-host/<preset>, with their own Wine
# prefix) leave the ordinary builds alone.
#
# Usage: tools/test-service-host.sh [<host> [<ctest regex>]]
#   <host>          an accepted service host (config/service_host.cmake); staging-1.app.larkomir.ru
#                   when none is given
#   <ctest regex>   only the tests whose names match, in both presets (e.g. 'webview2|navigation')
# CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs as usual.
set -euo pipefail
cd "$(dirname "$0")/.."
host="${1:-staging-1.app.larkomir.ru}"
filter=()
[ -n "${2:-}" ] && filter=(-R "$2")
tools/install-deps.sh test

status=0
for preset in linux-debug windows; do
  folder="build/service-host/$preset"
  cmake --preset "$preset" -B "$folder" -DLARKOMIR_SERVICE_HOST="$host" >/dev/null
  cmake --build "$folder"
  parallel=()
  [ "$preset" = linux-debug ] && parallel=(-j2)
  ctest --test-dir "$folder" --output-on-failure "${parallel[@]}" "${filter[@]}" || status=1
done
exit $status
