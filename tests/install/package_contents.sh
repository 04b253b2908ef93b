#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks that it holds the program, the
# command-line tool, the font, the menu entry, the icon, the job file type, the starter files and the
# guide, and that it depends on the Qt libraries and plugins the program needs.
# Usage: package_contents.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# gzip is the fastest of the package's compressions; the contents do not depend on it.
cpack --config "$build/CPackConfig.cmake" -B "$tmp" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
      -D CPACK_STRIP_FILES=OFF >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$tmp/files"
for f in /usr/bin/zarncam /usr/bin/zarncam-cli /usr/lib/zarncam/zarncam-pictures.so /usr/share/zarncam/SIMCURV.MEF \
         /usr/share/applications/zarncam.desktop /usr/share/icons/hicolor/scalable/apps/zarncam.svg \
         /usr/share/icons/hicolor/scalable/mimetypes/application-x-zarncam-job.svg \
         /usr/share/mime/packages/zarncam.xml /usr/share/zarncam/starter/Zarncam.cfg \
         /usr/share/zarncam/starter/TOOLLIST.LS2 /usr/share/zarncam/help/index.html; do
  grep -qx "$f" "$tmp/files" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins libqt6svg6; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d (Depends: $depends)"
done
grep -q "application/x-zarncam-job" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/zarncam.desktop) ||
  fail "the menu entry does not open job files"
echo "package test: $(basename "$deb") holds every file and dependency"
