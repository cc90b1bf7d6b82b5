# Sourced by the window checks: `fail`, and an Xvfb server on $display (XVFB_DISPLAY, default :118) of the size
# given (default 1280x720), with DISPLAY pointing at it. The server and the game (its PID in $gamepid) end with
# the script. Needs $out for the server's log.
fail() { echo "window check FAILED: $*"; exit 1; }
start_xvfb() {
  display=${XVFB_DISPLAY:-:118}
  Xvfb "$display" -screen 0 "${1:-1280x720}x24" -nolisten tcp > "$out/xvfb.log" 2>&1 &
  xvfb=$!
  gamepid=
  trap 'stop_window' EXIT
  export DISPLAY=$display
  sleep 1
  kill -0 "$xvfb" 2> /dev/null || fail "Xvfb could not start on $display (set XVFB_DISPLAY to a free one)"
}
stop_window() {
  [ -n "$gamepid" ] && kill "$gamepid" 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
}
