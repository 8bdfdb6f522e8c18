#!/usr/bin/env bash
# The committed icons are what scripts/make-icons.py draws: running it again changes no byte.
#   icons_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/scripts/make-icons.py" --out "$work" >/dev/null
for dir in content/resources/Icons packaging/linux/icons; do
  diff -r "$work/$dir" "$src/$dir" || {
    echo "FAIL: $dir differs from what scripts/make-icons.py draws: run it and commit" >&2
    exit 1
  }
done
echo "icons: as drawn"
