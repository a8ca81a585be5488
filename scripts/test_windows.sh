#!/usr/bin/env bash
# The Windows layers, checked on Linux: every Windows source type-checked
# with mingw-w64 against the Qt headers (warnings as errors), then the
# Qt-free cores' test programs built with mingw-w64 and run under Wine with
# a private Xvfb and a throw-away prefix. Missing tools fail the step.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-wine}

cxx=x86_64-w64-mingw32-g++-posix
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
for tool in "$cxx" "$wine" Xvfb qmake6; do
  command -v "$tool" > /dev/null || { echo "test_windows: $tool is missing" >&2; exit 1; }
done

# Every source that a Windows build of the platform and pointer libraries
# compiles: the *_win files and the shared files of those libraries.
qt=$(qmake6 -query QT_INSTALL_HEADERS)
sources=(app/platform/*_win.cpp app/platform/message_relay.cpp app/platform/device_change_monitor.cpp
         controller/pointer/*_win.cpp controller/pointer/pointer_settings.cpp)
for source in "${sources[@]}"; do
  # Qt's headers as system headers, as Qt's CMake targets give them: the
  # warnings that count are the project's own.
  "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror \
    -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets" -isystem "$qt/QtNetwork" \
    -Iapp/platform -Icontroller/pointer "$source"
done
echo "test_windows: ${#sources[@]} Windows sources type-check"

cmake -S tests/wine -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build" -j"$(nproc)"

prefix=$(mktemp -d)
xvfb_pid=
cleanup() {
  WINEPREFIX=$prefix/wine "$(dirname "$wine")/wineserver" -k 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
# -displayfd picks a free display number and writes it once the server is up.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$prefix/display" > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$prefix/display" ] && break
  kill -0 "$xvfb_pid" 2> /dev/null || break
  sleep 0.1
done
[ -s "$prefix/display" ] || { echo "test_windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$prefix/display") WINEPREFIX=$prefix/wine WINEDEBUG=-all

start=$(date +%s)
"$wine" wineboot -i > /dev/null 2>&1 || { echo "test_windows: wineboot failed" >&2; exit 1; }
echo "test_windows: Wine prefix ready in $(( $(date +%s) - start )) s"

failed=0
for test in "$build"/tst_*_win.exe; do
  echo "== $(basename "$test")"
  "$wine" "$test" || { echo "test_windows: $(basename "$test") FAILED"; failed=1; }
done
exit $failed
