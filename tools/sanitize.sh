#!/usr/bin/env bash
# Builds Tolvane with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test suite there. Any error report, or a leak
# that tools/lsan.supp does not name, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_packages.sh libasan8 libubsan1

# -O1 compiles about a third faster than -O2 and keeps the reports' stacks
# whole; the Debug type keeps assertions on.
flags="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
cmake --build build-asan --parallel "$(nproc)"

# Not strict_string_checks: libxkbcommon's legal strndup of an unterminated
# buffer trips it when the real program opens its window (tst_startup).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
cd build-asan
# A fifth of the whole-range models: each runs many times slower here.
TOLVANE_FULL_RANGE_MODELS=40 QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
