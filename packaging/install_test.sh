#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary folder and checks the freedesktop files; builds the
# Debian package, unpacks it into a scratch root (dpkg -x) and checks it there as Debian
# would: lintian, the AppStream validator, the manual page, the installed program's version.
#
#   install_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
app_id=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/velmoran share/applications/$app_id.desktop \
         share/icons/hicolor/scalable/apps/velmoran.svg \
         share/icons/hicolor/48x48/apps/velmoran.png \
         share/icons/hicolor/256x256/apps/velmoran.png \
         share/metainfo/$app_id.metainfo.xml share/man/man1/velmoran.1.gz \
         share/velmoran/screenshot.png \
         share/doc/velmoran/copyright share/doc/velmoran/changelog.gz; do
  [ -s "$tmp/usr/$f" ] || fail "missing $f"
done
[ -x "$tmp/usr/bin/velmoran" ] || fail "bin/velmoran is not executable"
file "$tmp/usr/share/icons/hicolor/48x48/apps/velmoran.png" | grep -q '48 x 48' || fail "48 px icon has the wrong size"
file "$tmp/usr/share/icons/hicolor/256x256/apps/velmoran.png" | grep -q '256 x 256' || fail "256 px icon has the wrong size"
# The screenshot is the window's client area as the window test sees it.
file "$tmp/usr/share/velmoran/screenshot.png" | grep -q 'PNG image data, 1057 x 679' || fail "screenshot: $(file -b "$tmp/usr/share/velmoran/screenshot.png")"

desktop=$tmp/usr/share/applications/$app_id.desktop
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
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
contents=$(dpkg-deb -c "$deb")
grep -q "./usr/share/applications/$app_id.desktop" <<<"$contents" || fail "package lacks the desktop entry"
grep -q './usr/bin/velmoran$' <<<"$contents" || fail "package lacks the program"

root=$tmp/root
dpkg -x "$deb" "$root"

# Stripped in the package, with its symbols in the build.
file -b "$root/usr/bin/velmoran" | grep -q ', stripped' || fail "the packaged program is not stripped"
file -b "$build/velmoran" | grep -q 'not stripped' || fail "the build's program lost its symbols"

echo "== lintian --fail-on error,warning $(basename "$deb")"
lintian_status=0
lintian --fail-on error,warning "$deb" >"$tmp/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended' "$tmp/lintian.txt" || true
[ "$lintian_status" = 0 ] || fail "lintian ended with status $lintian_status"
echo "lintian: status 0"

echo "== appstreamcli validate --no-net --explain $app_id.metainfo.xml"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
# The id, the desktop file and the icon together, as a software centre reads them.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks the release $version"
# With a published screenshot the entry is there and still valid.
cmake -DTEMPLATE="$here/velmoran.metainfo.xml.in" -DOUTPUT="$tmp/with-shot/$app_id.metainfo.xml" \
      -DPROJECT_VERSION="$version" -DVELMORAN_MAINTAINER="A B <a@b.example>" -DRELEASE_DATE=2000-01-01 \
      -Dapp_id="$app_id" -DSCREENSHOT_URL=https://velmoran.example/screenshot.png \
      -P "$here/package_file.cmake"
grep -q '<image type="source">https://velmoran.example/screenshot.png</image>' \
  "$tmp/with-shot/$app_id.metainfo.xml" || fail "no screenshot entry for VELMORAN_SCREENSHOT_URL"
appstreamcli validate --no-net "$tmp/with-shot/$app_id.metainfo.xml" >/dev/null \
  || fail "appstreamcli rejects the metadata with a screenshot"

echo "== man --warnings -l velmoran.1.gz"
page=$root/usr/share/man/man1/velmoran.1.gz
for locale in C C.UTF-8; do
  warnings=$(LC_ALL=$locale man --warnings -l "$page" 2>&1 >/dev/null) || fail "man ($locale)"
  [ -z "$warnings" ] || fail "man --warnings ($locale): $warnings"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME ÜBERSICHT BESCHREIBUNG BEDIENUNG OPTIONEN 'SIEHE AUCH'; do
  grep -qx "$section" <<<"$text" || fail "the manual page lacks the section $section"
done
echo "man: no warnings, all sections"

echo "== the packaged documents"
zcat "$root/usr/share/doc/velmoran/changelog.gz" | head -n 1 | grep -qx "velmoran ($version) unstable; urgency=medium" \
  || fail "changelog.gz does not begin with the entry of $version"
head -n 1 "$root/usr/share/doc/velmoran/copyright" | grep -q '^Format: .*copyright-format/1.0/$' \
  || fail "copyright is not in the machine-readable format"

echo "== the installed program, with no display"
installed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoran" --version) \
  || fail "the installed velmoran --version failed"
echo "$installed"
[ "$installed" = "velmoran $version" ] || fail "velmoran --version prints '$installed'"
echo "install and package: ok"
