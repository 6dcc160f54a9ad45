#!/usr/bin/env bash
# Builds the Debian package from the build tree (when dpkg-deb is there), checks its control
# fields and file list, runs lintian when it is installed (warnings shown, errors fail), and starts
# the packaged game from the unpacked package.
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
if ! command -v dpkg-deb >/dev/null; then
  echo "package test: dpkg-deb is not installed, skipped"
  exit 0
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb="$(ls "$tmp"/out/klotski_*.deb)"

fields="$(dpkg-deb -f "$deb" Package Section Depends)"
echo "$fields"
grep -q "^Section: games" <<<"$fields" || { echo "not in section games"; exit 1; }
for dep in fonts-wqy-zenhei fonts-arphic-ukai libsdl2-2.0-0 libbox2d2; do
  grep -q "$dep" <<<"$fields" || { echo "missing dependency $dep"; exit 1; }
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
for f in ./usr/games/klotski ./usr/bin/klotski-solve ./usr/bin/klotski-levels ./usr/bin/klotski-leaderboard \
         ./usr/lib/systemd/user/klotski-leaderboard.service ./usr/share/man/man8/klotski-leaderboard.8.gz \
         ./usr/share/klotski/levels/packs.json ./usr/share/klotski/language/essword.dat \
         ./usr/share/applications/net.huarongdao.klotski.desktop \
         ./usr/share/metainfo/net.huarongdao.klotski.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/net.huarongdao.klotski.png \
         ./usr/share/man/man6/klotski.6.gz ./usr/share/doc/klotski/copyright ./usr/share/doc/klotski/changelog.gz; do
  grep -qxF "$f" "$tmp/files" || { echo "not in the package: $f"; exit 1; }
done
if grep -qE '^\./(usr/)?(local|home|root|tmp|work)/' "$tmp/files"; then echo "the package holds build paths"; exit 1; fi

if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$tmp/lintian.log" 2>&1 || true
  cat "$tmp/lintian.log"
  if grep -q '^E:' "$tmp/lintian.log"; then echo "lintian reports errors"; exit 1; fi
else
  echo "package test: lintian is not installed, its check skipped"
fi

dpkg-deb -x "$deb" "$tmp/root"
grep -qx "Exec=/usr/games/klotski" "$tmp/root/usr/share/applications/net.huarongdao.klotski.desktop" \
  || { echo "the menu entry does not start /usr/games/klotski"; exit 1; }
# The files are those the package's checksums describe.
(cd "$tmp/root" && dpkg-deb -e "$deb" "$tmp/control" && md5sum --quiet -c "$tmp/control/md5sums") \
  || { echo "the package's md5sums do not match its files"; exit 1; }
cd "$tmp"
env -u KLOTSKI_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$tmp/root/usr/games/klotski" --headless --frames 30 --data-dir "$tmp/data" --screenshot "$tmp/shot.png" \
  >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; echo "the packaged game failed"; exit 1; }
[ -s "$tmp/shot.png" ] || { echo "the packaged game wrote no screenshot"; exit 1; }
echo "package test: ok ($(du -k "$deb" | cut -f1) KiB)"
