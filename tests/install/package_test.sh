#!/usr/bin/env bash
# Builds the Debian package as `make package` does (the package preset: a release build of the
# game alone, no sanitizers, stripped), unpacks it
# into a throw-away root with dpkg -x, checks its files and dependencies, plays the unpacked game
# headless, and runs lintian on it.
#   package_test.sh SOURCE_DIR [COMPILER_LAUNCHER]
set -euo pipefail
src=$1
launcher=${2:-}
build=$src/build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The build is kept between runs, so a second run only rebuilds what changed.
(cd "$src" && cmake --preset package \
  ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher -DCMAKE_C_COMPILER_LAUNCHER=$launcher}) \
  >"$work/configure.log" || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$build" -j "${BURROW_PACKAGE_JOBS:-6}" >"$work/build.log" ||
  { tail -30 "$work/build.log"; fail "build"; }
rm -f "$build"/burrow_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$build"/burrow_*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libepoxy0 libbullet libsqlite3-0 libcurl4 \
            fonts-wqy-microhei libgl1 libc6 libstdc++6; do
  [[ ", $depends" == *", $need"* ]] || fail "Depends lacks $need"
done
# By package name: no headers, tool chain, sanitizer run-time or test tool.
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
bad=$(echo "$names" | grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|cmake|ninja-build|make|pkg-config|build-essential|libasan[0-9]*|libubsan[0-9]*|python3|sox|xvfb|lintian)$' || true)
[ -z "$bad" ] || fail "Depends names build or test packages: $bad"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"

# Every file owned by root, no file writable by others.
dpkg-deb -c "$deb" >"$work/contents.txt"
if awk '$2 != "root/root"' "$work/contents.txt" | grep -q .; then fail "files not owned by root"; fi
if awk '$1 ~ /^.......w/' "$work/contents.txt" | grep -q .; then fail "world-writable files"; fi

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/games/burrow usr/share/applications/burrow.desktop \
         usr/share/metainfo/io.github.burrow_game.Burrow.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/burrow.png usr/share/icons/hicolor/16x16/apps/burrow.png \
         usr/share/man/man6/burrow.6.gz usr/share/doc/burrow/copyright usr/share/doc/burrow/changelog.gz \
         usr/share/burrow/scenes/cell.scene.json usr/share/burrow/scenarios/demo.scn; do
  [ -e "$root/$f" ] || fail "not in the package: $f"
done
[ -z "$(find "$root" -path '*/build/*' -o -name '*.o' -o -name '.git*')" ] || fail "build files in the package"
if readelf -S "$root/usr/games/burrow" | grep -q "\.symtab"; then fail "the executable is not stripped"; fi
if grep -qF "$src" "$root/usr/games/burrow"; then fail "the executable names the source tree"; fi

unset BURROW_CONTENT_DIR
export BURROW_DATA_DIR=$work/data
cd "$work"
"$root/usr/games/burrow" --version | head -1
"$root/usr/games/burrow" --headless --frames 120 >"$work/run.txt" 2>&1 || { cat "$work/run.txt"; fail "the unpacked game"; }
grep -q "Content from $root/usr/share/burrow" "$work/run.txt" || fail "content: $(head -3 "$work/run.txt")"

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/install-deps.sh installs it): its check is skipped"
  exit 77
fi
# Errors fail the test; warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.txt" ||
  fail "lintian reports errors"
echo "package: ok"
