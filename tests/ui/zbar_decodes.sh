#!/bin/sh
# Decodes the QR code in a screenshot with zbarimg and compares it with the payload the dialog
# showed: zbar_decodes.sh PICTURE PAYLOAD-FILE.
set -eu
command -v zbarimg >/dev/null || { echo "zbarimg is missing: scripts/setup installs zbar-tools" >&2; exit 1; }
decoded=$(zbarimg --raw -q "$1")
expected=$(cat "$2")
if [ "$decoded" != "$expected" ]; then
  echo "decoded: $decoded" >&2
  echo "shown:   $expected" >&2
  exit 1
fi
