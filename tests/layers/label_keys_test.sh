#!/usr/bin/env bash
# The document and link label keys are a stored format spelled in one header
# only, so that a second spelling cannot drift from it. Tests keep literal
# copies on purpose: they pin the stored values.
set -euo pipefail
root="$1"
cd "$root"
hits="$(grep -rnI 'com\.corvash\.quzara\.' host shared model ui tools bench fuzz \
  | grep -v '^shared/interfaces/QZLabelKeys\.h:' || true)"
if [ -n "$hits" ]; then
  echo "label keys spelled outside shared/interfaces/QZLabelKeys.h:"
  echo "$hits"
  exit 1
fi
echo "label keys: spelled in shared/interfaces/QZLabelKeys.h only"
