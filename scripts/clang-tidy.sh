#!/usr/bin/env bash
# clang-tidy over every source of the game's layers, with the checks of .clang-tidy, from the
# build's compile commands. Any warning fails (exit 1) and is printed with file and line.
# Usage: scripts/clang-tidy.sh BUILD_DIR [SOURCE_DIR]
set -euo pipefail
build=${1:?build folder with compile_commands.json}
src=$(cd "${2:-$(dirname "$0")/..}" && pwd)
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy: run-clang-tidy is not installed (package clang-tidy)"
  exit 77
fi
# -Wno-everything: the compiler's own warnings are the build's (GCC, -Werror); clang would add
# its versions of them and stumble on GCC's flags. Only the checks of .clang-tidy speak here.
"$tidy" -p "$build" -j "$(nproc)" -quiet \
  -extra-arg=-Wno-everything \
  "^$src/(engine|game_data|framework|tools|platform|ui|game|app)/.*\\.cpp$" > "$build/clang-tidy.log" 2>&1 && rc=0 || rc=$?
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E ': (warning|error): ' | sort -u || true)
if [ -n "$findings" ]; then echo "$findings"; fi
if [ "$rc" -ne 0 ] || [ -n "$findings" ]; then
  echo "clang-tidy: findings above (whole output in $build/clang-tidy.log)"
  exit 1
fi
echo "clang-tidy: no findings"
