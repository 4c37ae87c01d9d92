#!/bin/sh
# Signs a Windows executable in place with osslsigncode (Authenticode, SHA-256, RFC 3161
# timestamp) when a signing certificate is configured; leaves it as it is otherwise. The build
# calls it for Larkomir.exe (the copy packed into the setup), the helper, the uninstaller and the
# setup. Configuration (README.md, "Signing"):
#   LARKOMIR_SIGN_PKCS12 and LARKOMIR_SIGN_PASSWORD_FILE      a PKCS#12 file and its password
#   or LARKOMIR_SIGN_PKCS11_MODULE, LARKOMIR_SIGN_PKCS11_KEY  a hardware token's module and key
#      and LARKOMIR_SIGN_CERTIFICATE                          (URI) with the certificate chain
#   LARKOMIR_SIGN_TIMESTAMP_URL                               an RFC 3161 timestamp server
#   (tests only: LARKOMIR_SIGN_TEST_TSA_CERT and LARKOMIR_SIGN_TEST_TSA_KEY, osslsigncode's
#   built-in timestamp authority, in place of the server)
#
# sign.sh --configured: exit code 0 when a signing certificate is configured, else 1.
set -eu
file=$1

if [ "$file" = --configured ]; then
  [ -n "${LARKOMIR_SIGN_PKCS12:-}${LARKOMIR_SIGN_PKCS11_MODULE:-}" ]
  exit
fi

if [ -n "${LARKOMIR_SIGN_PKCS12:-}" ]; then
  set -- -pkcs12 "$LARKOMIR_SIGN_PKCS12" -readpass "${LARKOMIR_SIGN_PASSWORD_FILE:?LARKOMIR_SIGN_PASSWORD_FILE is not set}"
elif [ -n "${LARKOMIR_SIGN_PKCS11_MODULE:-}" ]; then
  set -- -pkcs11module "$LARKOMIR_SIGN_PKCS11_MODULE" \
    -key "${LARKOMIR_SIGN_PKCS11_KEY:?LARKOMIR_SIGN_PKCS11_KEY is not set}" \
    -certs "${LARKOMIR_SIGN_CERTIFICATE:?LARKOMIR_SIGN_CERTIFICATE is not set}"
else
  exit 0
fi
if [ -n "${LARKOMIR_SIGN_TIMESTAMP_URL:-}" ]; then
  set -- "$@" -ts "$LARKOMIR_SIGN_TIMESTAMP_URL"
elif [ -n "${LARKOMIR_SIGN_TEST_TSA_CERT:-}" ]; then
  set -- "$@" -TSA-certs "$LARKOMIR_SIGN_TEST_TSA_CERT" \
    -TSA-key "${LARKOMIR_SIGN_TEST_TSA_KEY:?LARKOMIR_SIGN_TEST_TSA_KEY is not set}"
else
  echo "sign.sh: LARKOMIR_SIGN_TIMESTAMP_URL is not set; a signature without a timestamp would expire with its certificate" >&2
  exit 1
fi

rm -f "$file.signed"
osslsigncode sign "$@" -h sha256 -n "Ларкомир" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
