#!/usr/bin/env bash
# Every state scripts/screens pictures (the views as they first show, the
# filled panels and panes, each dialog type, the menus, the application
# window), checked for what a person could not read or reach as each
# picture is taken (QZ_READABLE_REPORT). A finding on the reviewed list of
# known ones is told as known; any other fails, and so does a picture left
# unchecked.
#   readable_screens_test.sh SOURCE_DIR BUILD_DIR TMP_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
tmp="$3/readable-screens"
lists="$source_dir/tests/ui/readable"
rm -rf "$tmp"
mkdir -p "$tmp/pictures"
report="$tmp/report.txt"
: >"$report"
# The pictures are taken offscreen, as scripts/screens takes them by default.
export QT_QPA_PLATFORM=offscreen
# Under a sanitizer build, as the other screens tests run qzhost.
source "$source_dir/tests/support/qzhost_sanitizers.sh"
qz_sanitizer_options "$tmp"
# A failing step of scripts/screens fails this test too, but the states the
# other steps pictured are checked all the same.
screens_failed=0
if ! (cd "$source_dir" && QZ_BUILD_DIR="$build_dir" QZ_SCREENS_BUILT=1 QZ_READABLE_REPORT="$report" \
      QZ_DOCUMENTS_DIR="$tmp/documents" scripts/screens "$tmp/pictures" >"$tmp/screens.log" 2>&1); then
  tail -n 40 "$tmp/screens.log"
  echo "scripts/screens failed (its whole output: $tmp/screens.log)" >&2
  screens_failed=1
fi

# Pictures that are no window of the plug-ins' to check: a page as the
# layout view renders it, and the model's waiting window, pictured by a
# test that does not load the host's Qt back end.
unchecked=0
for png in "$tmp/pictures"/*.png; do
  name="$(basename "$png" .png)"
  case "$name" in 1AA100-page-adornments | 1AA100-wait) continue ;; esac
  if ! grep -q "^$name	-	checked" "$report"; then
    echo "not checked: $name" >&2
    unchecked=1
  fi
done

awk -F'\t' -v known="$lists/readable_known.txt" -v tab="$lists/readable_out_of_tab.txt" '
  BEGIN {
    while ((getline line < known) > 0) {
      sub(/[ \t\r]+$/, "", line)
      if (line != "" && substr(line, 1, 1) != "#") listed[line] = 1
    }
    while ((getline line < tab) > 0) {
      if (line == "" || substr(line, 1, 1) == "#") continue
      split(line, words, " ")
      byDesign[words[1]] = 1
    }
  }
  $2 == "-" { pictures++; next }
  {
    split($2, words, " ")
    if (words[1] in byDesign && $2 ~ / is out of the Tab round$/) next
    if ($2 in listed) {
      seen[$2]++
      if (!($2 in example)) example[$2] = $1 ": " $3
      next
    }
    print "NEW finding, " $1 ": " $3
    failed = 1
  }
  END {
    for (key in listed) {
      if (key in seen) printf "known finding (%d times), e.g. %s\n", seen[key], example[key]
      else print "known finding no picture met (take it off the list unless another run meets it): " key
    }
    printf "%d pictures checked\n", pictures
    exit failed
  }' "$report" | sort
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && [ "$unchecked" -eq 0 ] && [ "$screens_failed" -eq 0 ]
