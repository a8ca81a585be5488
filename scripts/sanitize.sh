#!/usr/bin/env bash
# Builds everything a second time with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors, and runs the test suite on
# that build; the first sanitizer report fails the test that caused it.
# Optimised with -O1 to keep the suite's time reasonable on two cores; the
# programs still run a few times slower, so each test's time limit is tripled.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
r5_install "${R5_SANITIZE_PACKAGES[@]}"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR5_WERROR=ON -DR5_BUILD_TESTS=ON \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DR5_TEST_TIMEOUT_FACTOR=3 \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize"
cmake --build build-clang -j"$(nproc)"

# The leak suppressions match frames by name: the symbolizer of the
# sanitizers' own version names them (Debian installs it under a versioned name).
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
# The mocked-kernel tests put umockdev's preload library ahead of the
# sanitizer runtime, which is sound for it (it wraps libc calls only).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The install checks copy the build into the machine's /usr and run it from
# there, and building the package strips it: they test the packaging, which
# the first build's run covers, not the code.
ctest --test-dir build-clang --output-on-failure -E '^install_|^tst_pages$|^tst_wayland_session$'
# The page tests drive the whole scene for minutes; with full allocation
# stacks they outgrow their time limit. They run with the fast unwinder and
# without the leak check, whose only finds there are Qt Quick's caches: memory
# errors and undefined behaviour still end the test.
ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:verify_asan_link_order=0" ctest --test-dir build-clang --output-on-failure -R '^tst_pages$'
# The Wayland session's programs draw through Mesa. llvmpipe registers the
# unwind tables of the code it compiles with libgcc, whose unwinder then
# allocates while holding its own lock; the sanitizer's malloc unwinds with that
# same unwinder (full allocation stacks) and the program hangs for good.
# softpipe draws the same without compiling code.
GALLIUM_DRIVER=softpipe ctest --test-dir build-clang --output-on-failure -R '^tst_wayland_session$'
