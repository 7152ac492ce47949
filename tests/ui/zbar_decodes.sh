#!/bin/sh
# Decodes the QR code in a screenshot with zbarimg and compares it with the payload the dialog
# showed, and writes the outcome as one test case in RESULTS (JUnit XML, for the test summary):
#   zbar_decodes.sh PICTURE PAYLOAD-FILE RESULTS
set -u
results=$3
outcome() {  # failure message, empty when it passed
  if [ -z "$1" ]; then
    case='<testcase name="DecodesToItsPayload" classname="WirelessQr"/>'
  else
    case="<testcase name=\"DecodesToItsPayload\" classname=\"WirelessQr\"><failure message=\"$1\"/></testcase>"
  fi
  echo "<testsuites><testsuite name=\"WirelessQr\">$case</testsuite></testsuites>" >"$results"
  [ -z "$1" ]
}
command -v zbarimg >/dev/null || { echo "zbarimg is missing: scripts/setup installs zbar-tools" >&2; outcome "zbarimg is missing"; exit 1; }
decoded=$(zbarimg --raw -q "$1")
expected=$(cat "$2")
if [ "$decoded" != "$expected" ]; then
  echo "decoded: $decoded" >&2
  echo "shown:   $expected" >&2
  outcome "the code does not decode to the payload shown"
  exit 1
fi
outcome ""
