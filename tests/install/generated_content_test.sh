#!/usr/bin/env bash
# The committed cell content is what its scripts write: the textures (scripts/make-textures.py)
# and the cell scene with its templates and materials (scripts/make-cell-scene.py). Running them
# again changes no byte.
#   generated_content_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/scripts/make-textures.py" --out "$work" >/dev/null
python3 "$src/scripts/make-cell-scene.py" --out "$work"
status=0
for path in content/resources/Textures content/resources/Materials/Cell content/resources/Cell \
            content/scenes/cell.scene.json; do
  diff -r "$work/$path" "$src/$path" >/dev/null || {
    echo "FAIL: $path differs from what its script writes: run scripts/make-textures.py and" \
         "scripts/make-cell-scene.py, then commit" >&2
    status=1
  }
done
[ $status -eq 0 ] && echo "cell content: as generated"
exit $status
