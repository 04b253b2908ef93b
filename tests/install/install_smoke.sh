#!/usr/bin/env bash
# Installs the built program into a temporary prefix and starts the installed copy as a new user
# would: offscreen, in a fresh home, with a job named on the command line.
# Usage: install_smoke.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install smoke test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
touch "$tmp/installed"

for f in bin/zarncam bin/zarncam-cli lib/zarncam/zarncam-pictures.so share/zarncam/SIMCURV.MEF \
         share/zarncam/starter/Zarncam.cfg share/zarncam/starter/TOOLLIST.LS2 share/zarncam/help/index.html \
         share/applications/zarncam.desktop share/icons/hicolor/scalable/apps/zarncam.svg \
         share/mime/packages/zarncam.xml; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
python3 - "$prefix/share/mime/packages/zarncam.xml" <<'PY' || fail "the job file type is not described"
import sys, xml.etree.ElementTree as ET
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
kind = ET.parse(sys.argv[1]).getroot().find(ns + "mime-type")
assert kind.get("type") == "application/x-zarncam-job"
assert any(g.get("pattern") == "*.mvf" for g in kind.findall(ns + "glob"))
PY
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/zarncam.desktop"
fi

export HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$tmp/jobs" "$tmp/elsewhere"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$source/examples/example.mvf" "$tmp/jobs/Example Job.mvf"

# The command-line tool finds the installed font and picture reader.
cd "$tmp/elsewhere"
"$prefix/bin/zarncam-cli" text "ZARNCAM" -o text.mvf 2>cli.err || { cat cli.err >&2; fail "zarncam-cli text failed"; }
python3 - <<'PY'
import struct
w, h = 4, 4
row = bytes([0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255])  # 4 pixels of 3 bytes: no padding
pixels = row * h
header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open("stripes.bmp", "wb").write(header + info + pixels)
PY
"$prefix/bin/zarncam-cli" raster stripes.bmp -o raster.mvf 2>cli.err || { cat cli.err >&2; fail "zarncam-cli raster failed"; }

# The window: a job opened from its file, in a home that has never seen the program.
"$prefix/bin/zarncam" "../jobs/Example Job.mvf" >"$tmp/gui.out" 2>"$tmp/gui.err" &
pid=$!
config=$XDG_CONFIG_HOME/zarncam
opened=no
for _ in $(seq 1 120); do
  if grep -q "Example Job.mvf" "$config/window.ini" 2>/dev/null; then opened=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
else
  wait "$pid" || { cat "$tmp/gui.err" >&2; fail "the program ended by itself"; }
fi
[ "$opened" = yes ] || { cat "$tmp/gui.err" >&2; fail "the job was not opened"; }
cmp -s "$config/Zarncam.cfg" "$prefix/share/zarncam/starter/Zarncam.cfg" || fail "no starter settings in $config"
cmp -s "$config/TOOLLIST.LS2" "$prefix/share/zarncam/starter/TOOLLIST.LS2" || fail "no starter tool library in $config"
if grep -E "ERROR|AddressSanitizer|runtime error" "$tmp/gui.err"; then fail "the program reported errors"; fi
# Nothing is written into the install folder or the folder the program was started in.
[ -z "$(find "$prefix" -newer "$tmp/installed" -type f)" ] || fail "files written into the install folder"
[ -z "$(ls "$tmp/elsewhere" | grep -v -e cli.err -e text.mvf -e stripes.bmp -e raster.mvf)" ] || fail "files written into the start folder"
echo "install smoke test: installed, started with a job, starter files in place"
