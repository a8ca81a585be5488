#!/bin/bash
# Runs the r5ctl examples of the README exactly as written, from a copy of the
# build's program folder, so what a reader types works. Each must end with 0.
# Usage: check_readme.sh README R5CTL SOURCE_MODULES
set -u
readme=$1
r5ctl=$2
modules=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin/modules"
cp "$r5ctl" "$work/build/bin/r5ctl"
for folder in setting gun i18n macro; do
  cp -r "$modules/$folder" "$work/build/bin/modules/"
done
cd "$work" || exit 1

status=0
count=0
while IFS= read -r line; do
  command=${line%%#*}
  count=$((count + 1))
  if ! output=$(bash -c "$command" 2>&1); then
    echo "FAILED: $command" >&2
    echo "$output" >&2
    status=1
  else
    echo "ok: $command"
  fi
done < <(grep -E '^    build/bin/r5ctl ' "$readme" | sed 's/^    //')
if [ "$count" -eq 0 ]; then
  echo "no r5ctl examples found in $readme" >&2
  exit 1
fi
exit $status
