#!/usr/bin/env bash
# scripts/screens --help tells how to run it and does nothing else: no
# build, no folder named after the option, no picture; an unknown option is
# refused the same way. (A build folder that cannot exist is named, so that
# a run that went on would fail at once rather than build.)
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
for option in --help -h; do
  out="$(QZ_BUILD_DIR="$work/no-build" "$root/scripts/screens" "$option" 2>&1)"
  status=$?
  if [ $status -ne 0 ] || ! grep -q '^scripts/screens \[DIR\] \[ID\.\.\.\]' <<<"$out"; then
    echo "screens $option: exit $status, expected 0 and the usage:"; echo "$out"; fail=1
  fi
done
out="$(QZ_BUILD_DIR="$work/no-build" "$root/scripts/screens" --pictures 2>&1)"
status=$?
if [ $status -ne 2 ] || ! grep -q 'unknown option --pictures' <<<"$out"; then
  echo "screens --pictures: exit $status, expected 2 and the option named:"; echo "$out"; fail=1
fi
for made in "$root/--help" "$root/-h" "$root/--pictures" "$work/--help"; do
  if [ -e "$made" ]; then echo "screens made $made"; fail=1; fi
done
[ $fail -eq 0 ] && echo "screens: --help tells its usage, an unknown option is refused; nothing is run"
exit $fail
