#!/usr/bin/env bash
# Installs what is needed, builds r5conf and starts it: against an attached
# R5 mouse, or against the emulated one when none is attached.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
r5_install "${R5_BUILD_PACKAGES[@]}" "${R5_RUN_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR5_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"

attached=no
for uevent in /sys/class/hidraw/hidraw*/device/uevent; do
  [ -e "$uevent" ] || continue
  if grep -qi '^HID_ID=0003:000004D9:0000A09F' "$uevent"; then attached=yes; fi
done
if [ "$attached" = yes ]; then
  exec build/bin/r5conf "$@"
else
  echo "No R5 mouse attached: starting against the emulated device."
  exec build/bin/r5conf --emulate "$@"
fi
