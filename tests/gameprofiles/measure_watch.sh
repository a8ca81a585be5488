#!/bin/bash
# Prints the CPU time of `r5ctl watch --emulate` under a private Xvfb: idle,
# and over focus changes. Usage: measure_watch.sh BUILD_DIR XFOCUS [IDLE_S] [CHANGES]
# XFOCUS: xfocus_helper.c built with -lX11, a helper that makes one window per argument and focuses the
# window whose index it reads on stdin.
set -eu
bin=$1/bin; xfocus=$2; idle=${3:-60}; changes=${4:-100}
work=$(mktemp -d); trap 'kill $watch $xf $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$(dirname "$0")/../../modules" "$work/modules"
"$bin/r5ctl" --modules "$work/modules" rules add GameOne P03 >/dev/null
"$bin/r5ctl" --modules "$work/modules" rules default P01 >/dev/null
Xvfb :77 -nolisten tcp -screen 0 320x240x24 >/dev/null 2>&1 & xvfb=$!; sleep 1
mkfifo "$work/focus"; DISPLAY=:77 "$xfocus" Desktop GameOne <"$work/focus" & xf=$!; exec 3>"$work/focus"
echo 0 >&3
DISPLAY=:77 "$bin/r5ctl" --modules "$work/modules" --emulate watch >"$work/out" 2>&1 & watch=$!
ticks() { awk '{ print $14 + $15 }' /proc/$watch/stat; }
hz=$(getconf CLK_TCK); sleep 3
t0=$(ticks); sleep "$idle"; t1=$(ticks)
echo "idle ${idle}s: $(( (t1 - t0) * 1000 / hz )) ms CPU"
for ((i = 0; i < changes; ++i)); do echo $(( i % 2 == 0 ? 1 : 0 )) >&3; sleep 0.7; done
t2=$(ticks)
echo "$changes focus changes: $(( (t2 - t1) * 1000 / hz )) ms CPU, $(grep -c ' for ' "$work/out") switches reported"
