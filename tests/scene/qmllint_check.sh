#!/bin/bash
# qmllint over the scene, with the import paths and resources of the build
# (Qt's own r5_scene_qmllint target). Fails when a kind of warning is seen
# more often than the baseline allows: new warnings are not let in, and the
# baseline only goes down as the scene is cleaned up.
# qmllint reads the QtQml types from qml6-module-qtqml and ListModel's from
# qml6-module-qtqml-models (test packages).
# Usage: qmllint_check.sh BUILD_DIR BASELINE_FILE
set -u
build_dir=$1
baseline=$2
output=$(cmake --build "$build_dir" --target r5_scene_qmllint 2>&1)
counts=$(grep -o '^Warning: [^:]*:[0-9]*:[0-9]*: .*' <<<"$output" | sed 's/^Warning: [^:]*:[0-9]*:[0-9]*: //' | sort | uniq -c |
         sed 's/^ *//')
status=0
unqualified=$(grep -c ': Unqualified access' <<<"$output")
total=$(grep -c '^Warning: ' <<<"$output")
echo "qmllint: $total warnings, $unqualified of them unqualified access"
while read -r allowed kind; do
  [ -z "$kind" ] && continue
  case "$kind" in
    total) seen=$total ;;
    unqualified) seen=$unqualified ;;
    *) continue ;;
  esac
  if [ "$seen" -gt "$allowed" ]; then
    echo "more $kind warnings than the baseline allows: $seen > $allowed" >&2
    status=1
  elif [ "$seen" -lt "$allowed" ]; then
    echo "fewer $kind warnings than the baseline ($seen < $allowed): lower $baseline"
  fi
done < <(grep -v '^#' "$baseline")
if [ $status -ne 0 ]; then
  grep -A2 '^Warning: ' <<<"$output" >&2
  echo "$counts" >&2
fi
exit $status
