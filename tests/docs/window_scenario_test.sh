#!/bin/sh
# A scenario played in the window (--window) writes its screenshots, a PNG of the window's size,
# and walks with the keys as it does headless (the window keeps the cursor free for its clicks).
# Usage: window_scenario_test.sh BURROW LSAN_SUPPRESSIONS. Skipped (77) without a display and
# without xvfb-run.
set -eu
burrow=$1
supp=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/shot.scn" <<SCN
host market EN
open cell
while /ADManager/Canvas_AD/Image.active == true
end
screenshot $work/cell.png
teleport 0.5 -0.24 2.8
hold W
frames 30
release W
expect H_Player.z < 2.7
SCN
# Mesa and SDL keep allocations for the life of the process (as in the render tests); Mesa's
# software rasteriser also allocates from the shader code it compiles at run time, which no
# suppression can name. The leak check of the game's own code is the headless scenarios'.
export LSAN_OPTIONS="suppressions=$supp:use_tls=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$burrow" --window --scenario "$work/shot.scn"
elif command -v xvfb-run >/dev/null 2>&1; then
  flock "${TMPDIR:-/tmp}/burrow-render-tests.lock" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$burrow" --window --scenario "$work/shot.scn"
else
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
# The PNG's signature, then IHDR's width and height: 1280 x 720.
sig=$(od -An -tx1 -N8 "$work/cell.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "FAIL: no PNG written ($sig)"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$work/cell.png" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 5 0 0 0 2 208" ] || { echo "FAIL: the picture is not 1280 x 720 ($size)"; exit 1; }
echo "window scenario: $work/cell.png written, 1280 x 720"
