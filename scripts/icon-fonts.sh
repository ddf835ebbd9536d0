#!/usr/bin/env bash
# Fills assets/icons/ with the Material Icons fonts (regular, outlined and
# round families) and their Apache-2.0 licence.
#
# The faces come from the npm package material-icons at the pinned version
# below, fetched with `npm pack` as scripts/fonts.sh fetches the text faces.
# The package ships them as WOFF; Qt's font database on Windows reads only
# plain TrueType, so each file is unpacked here into the TrueType font it
# wraps (WOFF 1 is the sfnt tables, each zlib-compressed), .ttf for
# TrueType outlines and .otf for CFF ones. It writes
#   assets/icons/MaterialIcons-Regular.ttf          family "Material Icons"
#   assets/icons/MaterialIconsOutlined-Regular.otf  family "Material Icons Outlined"
#   assets/icons/MaterialIconsRound-Regular.otf     family "Material Icons Round"
#   assets/icons/LICENSE.txt                        the licence text
# The application embeds these files; nothing is downloaded at run time.
# The output is committed, so this runs only when the version changes.
#
# Usage: scripts/icon-fonts.sh [output folder]   (default: <repo>/assets/icons)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/assets/icons}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

package=material-icons
version=1.13.14

npm pack --silent --pack-destination "$work" "$package@$version" >/dev/null
tar -xzf "$work/$package-$version.tgz" -C "$work"
src="$work/package"
if [ ! -s "$src/LICENSE" ]; then
  echo "icon-fonts.sh: $package $version has no licence" >&2
  exit 1
fi

mkdir -p "$out"
# woff file | ttf file
for pair in material-icons:MaterialIcons-Regular \
            material-icons-outlined:MaterialIconsOutlined-Regular \
            material-icons-round:MaterialIconsRound-Regular; do
  woff="$src/iconfont/${pair%%:*}.woff"
  stem="$out/${pair##*:}"
  rm -f "$stem.ttf" "$stem.otf"
  python3 - "$woff" "$stem" <<'PY'
import struct, sys, zlib

data = open(sys.argv[1], 'rb').read()
signature, flavor, length, count = struct.unpack('>4sIIH', data[:14])
if signature != b'wOFF' or length != len(data):
    sys.exit(f'{sys.argv[1]}: not a WOFF 1 file')
tables = []
for i in range(count):
    tag, offset, packed, size, checksum = struct.unpack('>4sIIII', data[44 + 20 * i:64 + 20 * i])
    body = data[offset:offset + packed]
    if packed < size:
        body = zlib.decompress(body)
    if len(body) != size:
        sys.exit(f'{sys.argv[1]}: table {tag!r} has the wrong size')
    tables.append((tag, checksum, body))
tables.sort()
power = 1
while power * 2 <= count:
    power *= 2
header = struct.pack('>IHHHH', flavor, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
offset = 12 + 16 * count
records, bodies = b'', b''
for tag, checksum, body in tables:
    records += struct.pack('>4sIII', tag, checksum, offset + len(bodies), len(body))
    bodies += body + b'\0' * (-len(body) % 4)
open(sys.argv[2] + ('.otf' if flavor == 0x4F54544F else '.ttf'), 'wb').write(header + records + bodies)
PY
  font=$(ls "$stem".?tf)
  echo "$(basename "$font"): $(stat -c %s "$font") bytes"
done
cp "$src/LICENSE" "$out/LICENSE.txt"
