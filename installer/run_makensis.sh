#!/bin/sh
# run_makensis.sh <makensis> <sign.sh> <argument>...: runs makensis, asking it to sign the
# uninstaller and the setup (SIGN_SCRIPT) only when a signing certificate is configured: signing
# the uninstaller at build time packs it whole into the setup, some 60 KB more with the rest signed.
set -eu
makensis=$1
sign_script=$2
shift 2
if sh "$sign_script" --configured; then
  exec "$makensis" "-DSIGN_SCRIPT=$sign_script" "$@"
fi
exec "$makensis" "$@"
