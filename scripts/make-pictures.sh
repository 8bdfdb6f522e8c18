#!/usr/bin/env bash
# Takes the README's pictures of the cell (docs/cell.png, dig.png, guard.png, shovels.png,
# shop.png) with the render suite's picture tests (tests/render/cell_pictures_test.cpp), at
# 1280 x 720 in a hidden window: the desktop's display when there is one, else a virtual one from
# xvfb-run (Mesa's software GL). Needs the dev build: cmake --preset dev && cmake --build --preset dev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$root/build/dev/tests/render_tests
[ -x "$tests" ] || { echo "make-pictures: build the dev preset first ($tests)" >&2; exit 1; }
BURROW_PICTURES_DIR=$root/docs "$root/tests/render/with_display.sh" "$tests" \
  --gtest_filter='CellPicturesTest.*'
echo "make-pictures: docs/cell.png docs/dig.png docs/guard.png docs/shop.png docs/shovels.png"
