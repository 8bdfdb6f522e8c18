#!/usr/bin/env bash
# Installs the build into a throw-away prefix and plays the installed game from another folder:
# it must find its content beside its own bin/ folder, also after the prefix is moved, and start
# from its menu entry's command.
#   installed_game_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/burrow share/applications/burrow.desktop \
         share/metainfo/io.github.burrow_game.Burrow.metainfo.xml share/man/man6/burrow.6.gz \
         share/doc/burrow/copyright share/doc/burrow/changelog.gz \
         share/burrow/scenes/start.scene.json share/burrow/scenarios/demo.scn \
         share/burrow/resources/GameConfig.json share/burrow/resources/audios/btn.wav; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for n in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/burrow.png
  [ -f "$icon" ] || fail "no ${n}x${n} icon"
  # PNG width and height, big-endian, at bytes 16..23.
  be=" 0 0 $((n >> 8)) $((n & 255))"
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" = "$be$be" ] || fail "icon $n is not ${n}x${n}"
done

# Nothing may point the game at the source tree: it finds share/burrow on its own.
unset BURROW_CONTENT_DIR
export BURROW_DATA_DIR=$work/data
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"

"$prefix/bin/burrow" --version >"$work/version.txt"
grep -q '^burrow [0-9]' "$work/version.txt" || fail "--version: $(cat "$work/version.txt")"
for lib in SDL2 SDL2_mixer libepoxy Bullet SQLite libcurl; do
  grep -Eq "^  $lib [0-9]" "$work/version.txt" || fail "--version does not name $lib"
done

# Every option of --help is in the manual.
"$prefix/bin/burrow" --help | grep -o -- '--[a-z][a-z-]*' | sort -u >"$work/options.txt"
gzip -dc "$prefix/share/man/man6/burrow.6.gz" | sed 's/\\-/-/g' >"$work/manual.txt"
while read -r opt; do
  grep -q -- "$opt" "$work/manual.txt" || fail "the manual does not describe $opt"
done <"$work/options.txt"

"$prefix/bin/burrow" --scenario "$prefix/share/burrow/scenarios/demo.scn" >"$work/demo.txt" 2>&1 ||
  { tail -20 "$work/demo.txt"; fail "the demo scenario of the installed game"; }
tail -1 "$work/demo.txt"

# The menu entry's command, run as the desktop runs it (bin/ on PATH), headless, then the same
# prefix moved elsewhere.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/burrow.desktop")
PATH=$prefix/bin:$PATH $exec_line --headless --frames 200 >"$work/menu.txt" 2>&1 ||
  { cat "$work/menu.txt"; fail "the menu entry's command: $exec_line"; }
grep -q "Content from $prefix/share/burrow" "$work/menu.txt" || fail "content not found beside bin/: $(head -3 "$work/menu.txt")"
grep -q "Scene loaded: home" "$work/menu.txt" || fail "the game did not reach home"

mv "$prefix" "$work/moved"
"$work/moved/bin/burrow" --headless --frames 30 >"$work/moved.txt" 2>&1 || { cat "$work/moved.txt"; fail "moved prefix"; }
grep -q "Content from $work/moved/share/burrow" "$work/moved.txt" || fail "moved prefix: $(head -3 "$work/moved.txt")"
echo "installed game: ok"
