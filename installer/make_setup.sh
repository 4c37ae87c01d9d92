#!/bin/sh
# make_setup.sh <makensis> <sign.sh> <setup> <argument>...: builds the setup script into <setup>
# with makensis (through run_makensis.sh, so signed when a certificate is configured), the same
# <argument>s given to both of its passes.
#
# The helper checks the staged uninstaller against a SHA-256 built into the setup, but the
# uninstaller's bytes are known only once makensis has made it. So the first pass
# (UNINSTALLER_PASS, the same script with empty stand-ins for the payload, so quick) keeps the
# uninstaller as made and as finished (signed when configured); the second, given the finished
# one's digest, builds the setup. The uninstaller that setup writes at install time must be byte
# for byte the finished one: signed, the script compares the uninstaller the second pass made with
# the first pass's and packs the finished copy whole; unsigned, the setup writes it from its own
# stub and data, which written_uninstaller.py reads back here. A difference fails the build.
set -eu
makensis=$1
sign_script=$2
setup=$3
shift 3
here=$(dirname "$0")

work=$(mktemp -d "$setup.XXXXXX")
trap 'rm -rf "$work"' EXIT

sh "$here/run_makensis.sh" "$makensis" "$sign_script" -DUNINSTALLER_PASS \
  "-DOUT_FILE=$work/first-pass.exe" "-DUNINSTALLER_FOLDER=$work" "$@"
digest=$(sha256sum "$work/finished.exe" | cut -c1-64)
sh "$here/run_makensis.sh" "$makensis" "$sign_script" "-DOUT_FILE=$setup" \
  "-DUNINSTALLER_FOLDER=$work" "-DUNINSTALLER_SHA256=$digest" "$@"

python3 "$here/written_uninstaller.py" "$setup" "$work/written.exe"
if ! cmp -s "$work/written.exe" "$work/finished.exe"; then
  rm -f "$setup"
  echo "make_setup.sh: the uninstaller $setup writes is not the one whose SHA-256 it carries" \
    "(the second pass made another uninstaller than the first)" >&2
  exit 1
fi
