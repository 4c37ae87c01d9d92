#!/bin/sh
# Runs a Windows program under Wine in a private prefix, creating the prefix on first use.
# Usage: run.sh [--display] <prefix directory> <program.exe> [arguments...]
# --display gives the program an X server of its own for windows and dialogs.
set -eu
display=
if [ "$1" = "--display" ]; then
  display=1
  shift
fi
WINEPREFIX=$1
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
# Tests may start in parallel: one of them creates the prefix, the others wait for it.
flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; }'
if [ -z "$display" ]; then
  exec wine "$@"
fi
# Xvfb picks a free display number itself and announces it (-displayfd), which parallel tests
# cannot race on as they can with a number chosen beforehand.
announcement=$(mktemp -u)
mkfifo "$announcement"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$announcement" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$announcement"
rm -f "$announcement"
status=0
DISPLAY=":$number" wine "$@" || status=$?
# Wine's desktop process lives on this display: let the prefix's wineserver end before the display
# goes, so that the next program finds a clean slate. The tests sharing a prefix run one at a
# time (RESOURCE_LOCK in CMakeLists.txt) for the same reason.
wineserver -w || true
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
exit "$status"
