#!/usr/bin/env bash
# qzhost --gui writes its window, with the plug-ins loaded and a stored
# layout open, as a PNG that file(1) reads as one and that shows the page
# (white) and its frames (the placed picture's colours), not a blank window;
# qzhost itself does not link Qt.
set -euo pipefail
qzhost="$1"
mkdir -p "$2/qzhost-gui"
tmp="$(cd "$2/qzhost-gui" && pwd)"
examples="$3"
mkdir -p "$tmp"
rm -f "$tmp/window.png"
# The outputs are read whole before they are searched: under pipefail, a
# writer whose reader (grep -q) quit at its first match dies of SIGPIPE, and
# the pipe fails (or, in an if, passes) by chance of timing.
libraries=$(ldd "$qzhost")
if grep -q libQt6 <<<"$libraries"; then
  echo "qzhost links Qt: the headless host must not load it" >&2
  exit 1
fi
# The example's picture link, made absolute for this checkout.
cp "$examples/layout/picture.png" "$tmp/picture.png"
sed "s#uri=\"picture.png\"#uri=\"file://$tmp/picture.png\"#" "$examples/layout/Welcome.indd" >"$tmp/Welcome.indd"
# Under a sanitizer build.
source "$(dirname "$0")/../../support/qzhost_sanitizers.sh"
qz_sanitizer_options "$tmp"
out=$(QT_QPA_PLATFORM=offscreen "$qzhost" --gui --open "$tmp/Welcome.indd" --screenshot "$tmp/window.png")
echo "$out"
grep -q "plug-ins loaded from" <<<"$out"
grep -q "QuzaraUI" <<<"$out"
info=$(file -b "$tmp/window.png")
echo "$info"
case "$info" in
  "PNG image data, 1000 x 700,"*) ;;
  *) echo "not the window's PNG: $info" >&2; exit 1 ;;
esac
# The page is drawn: a large white area; the picture: its blue corner.
python3 - "$tmp/window.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
w, h, depth, kind = struct.unpack(">IIBB", data[16:26])
raw = b"".join(data[i + 8:i + 8 + struct.unpack(">I", data[i:i + 4])[0]]
               for i in range(8, len(data), 1) if data[i + 4:i + 8] == b"IDAT")
pixels = zlib.decompress(raw)
bpp = {2: 3, 6: 4}[kind]
stride = w * bpp
rows, prev = [], bytearray(stride)
pos = 0
for _ in range(h):
    f = pixels[pos]; line = bytearray(pixels[pos + 1:pos + 1 + stride]); pos += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]; c = prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
white = sum(1 for r in rows for x in range(0, stride, bpp) if r[x] == 255 and r[x + 1] == 255 and r[x + 2] == 255)
blue = sum(1 for r in rows for x in range(0, stride, bpp) if r[x + 2] > 150 and r[x] < 90)
print("white pixels", white, "blue pixels", blue)
if white < w * h // 5: sys.exit("the page is not shown")
if blue < 500: sys.exit("the placed picture is not shown")
PY
