#!/usr/bin/env bash
# qzhost --gui writes its window, with the plug-ins loaded, as a PNG that
# file(1) reads as one; qzhost itself does not link Qt.
set -euo pipefail
qzhost="$1"
tmp="$2/qzhost-gui"
mkdir -p "$tmp"
rm -f "$tmp/window.png"
if ldd "$qzhost" | grep -q libQt6; then
  echo "qzhost links Qt: the headless host must not load it" >&2
  exit 1
fi
# Under the sanitizers: the font configuration library Qt loads keeps its
# allocations for the life of the process, by design.
printf 'leak:libfontconfig.so\n' >"$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
out=$(QT_QPA_PLATFORM=offscreen "$qzhost" --gui --screenshot "$tmp/window.png")
echo "$out"
echo "$out" | grep -q "plug-ins loaded from"
echo "$out" | grep -q "QuzaraUI"
info=$(file -b "$tmp/window.png")
echo "$info"
case "$info" in
  "PNG image data, 640 x 400,"*) ;;
  *) echo "not the window's PNG: $info" >&2; exit 1 ;;
esac
