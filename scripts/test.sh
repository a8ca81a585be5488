#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# every test, printing the output of the ones that fail; then the same suite
# again on a clang build with the sanitizers (sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
r5_install "${R5_BUILD_PACKAGES[@]}" "${R5_RUN_PACKAGES[@]}" "${R5_TEST_PACKAGES[@]}"
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR5_WERROR=ON -DR5_BUILD_TESTS=ON
cmake --build build-tests -j"$(nproc)"
ctest --test-dir build-tests --output-on-failure
bash scripts/test_windows.sh
bash scripts/sanitize.sh
