# Sourced by scripts/test and scripts/run: an X server of the caller's own.
#
# start_xvfb: starts Xvfb on a display number it picks itself (-displayfd: the server writes the
# number once it accepts connections, so nothing is probed and nothing waits on a guess). Sets
# xvfb_display (":N") and xvfb_pid; fails when the server has not reported within 30 seconds.
# -noreset: without it the server resets each time its last client leaves, and refuses a client that
# connects while it does (tests that run one after another are each its last client).
start_xvfb() {
  local channel number=""
  channel=$(mktemp -d)
  mkfifo "$channel/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$channel/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 30 number <"$channel/display" || true
  rm -rf "$channel"
  if [ -z "$number" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    echo "Xvfb did not start" >&2
    return 1
  fi
  xvfb_display=":$number"
}
