#!/bin/sh
# Runs a Windows program under Wine in a private prefix, creating the prefix on first use.
# Usage: run.sh [--display] <prefix directory> <program.exe> [arguments...]
# --display gives the program an X server of its own (xvfb-run) for windows and dialogs.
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
if [ -n "$display" ]; then
  exec xvfb-run -a wine "$@"
fi
exec wine "$@"
