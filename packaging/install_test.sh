#!/usr/bin/env bash
# Installs the build into a temporary folder, checks the freedesktop files, validates
# the desktop entry, and builds the Debian package and reads its dependencies.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/velmoran share/applications/velmoran.desktop \
         share/icons/hicolor/scalable/apps/velmoran.svg \
         share/icons/hicolor/48x48/apps/velmoran.png \
         share/icons/hicolor/256x256/apps/velmoran.png; do
  [ -s "$tmp/usr/$f" ] || fail "missing $f"
done
[ -x "$tmp/usr/bin/velmoran" ] || fail "bin/velmoran is not executable"
file "$tmp/usr/share/icons/hicolor/48x48/apps/velmoran.png" | grep -q '48 x 48' || fail "48 px icon has the wrong size"
file "$tmp/usr/share/icons/hicolor/256x256/apps/velmoran.png" | grep -q '256 x 256' || fail "256 px icon has the wrong size"

desktop=$tmp/usr/share/applications/velmoran.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
grep -qx 'Name=Velmoran' "$desktop" || fail "Name"
grep -qx 'Comment=Sonnensystem von oben: Bahnen und Positionen' "$desktop" || fail "Comment"
grep -qx 'Categories=Education;Science;Astronomy;' "$desktop" || fail "Categories"

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null) || fail "cpack"
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb built"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | grep -q 'libqt6widgets6' || fail "Depends lacks libqt6widgets6"
echo "$depends" | grep -q 'libc6' || fail "Depends lacks libc6"
contents=$(dpkg-deb -c "$deb")
grep -q './usr/share/applications/velmoran.desktop' <<<"$contents" || fail "package lacks the desktop entry"
grep -q './usr/bin/velmoran$' <<<"$contents" || fail "package lacks the program"
echo "install and package: ok"
