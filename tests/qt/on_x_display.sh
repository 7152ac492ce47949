#!/bin/sh
# Runs a test program on the X server that $DISPLAY names (the one scripts/test runs for every test
# that shows windows); only without one, on a private server of its own.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
# -noreset: a program that connects more than once is never refused while the server resets.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
