#!/bin/sh
# The README's scenario example plays as written: the first ```text block of its Scenarios
# section, run with burrow --scenario. Usage: readme_scenario_test.sh BURROW README
set -eu
burrow=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^## Scenarios/ { in_section = 1 }
     in_section && /^```text/ { in_block = 1; next }
     in_block && /^```/ { exit }
     in_block' "$readme" >"$work/example.scn"
if [ ! -s "$work/example.scn" ]; then
  echo "FAIL: no scenario example in the README's Scenarios section"
  exit 1
fi
"$burrow" --scenario "$work/example.scn"
