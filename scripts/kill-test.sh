#!/usr/bin/env bash
# The long form of the kill test: the game, writing progress, killed with SIGKILL at random
# moments 1,000 times (BURROW_KILLS); after each kill the save must open, pass SQLite's integrity
# check and hold every value the game reported as saved. Runs the test of `make test` with more
# kills, against the release game by default (faster starts; BURROW_KILL_BINARY picks another).
set -euo pipefail
cd "$(dirname "$0")/.."
export BURROW_KILLS=${BURROW_KILLS:-1000}
export BURROW_KILL_BINARY=${BURROW_KILL_BINARY:-$PWD/build/release/app/burrow}
exec ./build/dev/tests/app_tests --gtest_filter='KillTest.*'
