#!/bin/sh
# Runs a command (the render test binary) with a display: the desktop's when there is one, else a
# virtual one from xvfb-run. Virtual displays are started one at a time, because two `xvfb-run -a`
# starting together can pick the same display number. Without xvfb-run the command runs as it is
# (and its tests skip).
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ] || ! command -v xvfb-run >/dev/null 2>&1; then
  exec "$@"
fi
exec flock "${TMPDIR:-/tmp}/burrow-render-tests.lock" \
  xvfb-run -a -s "-screen 0 1280x720x24" "$@"
