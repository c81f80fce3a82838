#!/usr/bin/env bash
# The session dialogs of the UI shell (renew login, the server API refusals)
# are written by qzhost --screens as PNGs that file(1) reads as images of a
# dialog's size, and that are not one flat colour.
set -euo pipefail
qzhost="$1"
plugins="$2"
# The views after the first three arguments, else the session dialogs.
if [ $# -gt 3 ]; then views=("${@:4}"); else views=(63880 40500 63950); fi
tmp="$3/shell-screens-$(IFS=-; echo "${views[*]}")"
rm -rf "$tmp"
mkdir -p "$tmp/documents"
# Under a sanitizer build.
source "$(dirname "$0")/../../support/qzhost_sanitizers.sh"
qz_sanitizer_options "$tmp"
args=()
for id in "${views[@]}"; do args+=(--view "$id"); done
QT_QPA_PLATFORM=offscreen QZ_DOCUMENTS_DIR="$tmp/documents" \
  "$qzhost" --plugins "$plugins" --gui --screens "$tmp" "${args[@]}" >/dev/null
for id in "${views[@]}"; do
  png="$tmp/1AA100-$id.png"
  [ -f "$png" ] || { echo "no screenshot of $id" >&2; exit 1; }
  info=$(file -b "$png")
  echo "$id: $info"
  case "$info" in
    "PNG image data, "*) ;;
    *) echo "$id is not a PNG: $info" >&2; exit 1 ;;
  esac
  size=$(echo "$info" | sed -E 's/^PNG image data, ([0-9]+) x ([0-9]+),.*/\1 \2/')
  read -r width height <<<"$size"
  if [ "$width" -lt 100 ] || [ "$height" -lt 40 ]; then
    echo "$id is too small for a dialog: $width x $height" >&2
    exit 1
  fi
  # The pixels as ImageMagick hands them out (binary PPM: the header, then
  # three bytes a pixel): a flat colour has at most three byte values.
  values=$(convert "$png" ppm:- | tail -c $((width * height * 3)) | od -An -v -tu1 | tr -s ' ' '\n' |
           sed '/^$/d' | sort -u | wc -l)
  [ "$values" -gt 3 ] || { echo "$id is blank" >&2; exit 1; }
done
