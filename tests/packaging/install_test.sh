#!/usr/bin/env bash
# Installs the built game into a temporary prefix and starts the installed game headless from
# there: no source tree, no KLOTSKI_ASSETS, a working folder outside both.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null

expect=(
  bin/klotski bin/klotski-solve bin/klotski-levels bin/klotski-leaderboard
  share/klotski/levels/packs.json share/klotski/i18n/zh.json share/klotski/language/essword.dat
  share/klotski/config/AdSettings.json
  share/applications/net.huarongdao.klotski.desktop
  share/metainfo/net.huarongdao.klotski.metainfo.xml
  share/icons/hicolor/64x64/apps/net.huarongdao.klotski.png
  share/icons/hicolor/128x128/apps/net.huarongdao.klotski.png
  share/icons/hicolor/256x256/apps/net.huarongdao.klotski.png
  share/icons/hicolor/scalable/apps/net.huarongdao.klotski.svg
  share/man/man6/klotski.6.gz share/man/man6/klotski-solve.6.gz share/man/man6/klotski-levels.6.gz
  share/man/man8/klotski-leaderboard.8.gz lib/systemd/user/klotski-leaderboard.service
  share/doc/klotski/copyright
)
for f in "${expect[@]}"; do
  [ -e "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
if find "$tmp/prefix" -name essword.txt | grep -q .; then echo "the word-list source was installed"; exit 1; fi

# The installed programs, started away from the source and build trees.
cd "$tmp"
env -u KLOTSKI_ASSETS -u KLOTSKI_LEADERBOARD_ENDPOINT SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$tmp/prefix/bin/klotski" --headless --frames 30 --data-dir "$tmp/data" --screenshot "$tmp/shot.png" \
  >"$tmp/out.log" 2>&1 || { cat "$tmp/out.log"; echo "the installed game failed"; exit 1; }
[ -s "$tmp/shot.png" ] || { echo "the installed game wrote no screenshot"; exit 1; }
[ -s "$tmp/data/settings.db" ] || { echo "the installed game kept no settings in its data folder"; exit 1; }
# With no leaderboard address set, the installed game ran its own service (its log in the data
# folder) and stopped it on leaving.
[ -e "$tmp/data/leaderboard-service.log" ] || { echo "the installed game started no leaderboard service"; exit 1; }
if pgrep -f "sqlite:$tmp/data/leaderboard.db" >/dev/null; then echo "the game left its leaderboard service running"; exit 1; fi
"$tmp/prefix/bin/klotski-levels" check "$tmp/prefix/share/klotski/levels" >/dev/null \
  || { echo "the installed level packs do not check"; exit 1; }

# A copy of the program with no packaged data anywhere near says where it looked.
mkdir -p "$tmp/lone"
cp "$tmp/prefix/bin/klotski" "$tmp/lone/klotski"
if env -u KLOTSKI_ASSETS SDL_VIDEODRIVER=offscreen "$tmp/lone/klotski" --headless --frames 1 --data-dir "$tmp/data2" \
    >"$tmp/lone.log" 2>&1; then
  echo "a game without its data started"; exit 1
fi
grep -q "KLOTSKI_ASSETS" "$tmp/lone.log" && grep -q "$tmp/share/klotski" "$tmp/lone.log" \
  || { cat "$tmp/lone.log"; echo "the message does not name the places tried"; exit 1; }

# The desktop entry and the metainfo pass their validators when those are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/prefix/share/applications/net.huarongdao.klotski.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$tmp/prefix/share/metainfo/net.huarongdao.klotski.metainfo.xml"
fi
echo "install test: ok"
