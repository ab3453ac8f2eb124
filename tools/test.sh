#!/usr/bin/env bash
# Builds Tolvane and runs every test suite through CTest, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
# ghdl reads the generated VHDL-AMS in the legality checks; the start-up test
# runs the real program on a private X server; the package check makes the
# Debian package (dpkg-dev, file) and validates its desktop files.
bash tools/prepare.sh ghdl python3 libx11-dev xvfb xauth dpkg-dev file appstream \
  desktop-file-utils
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
bash tools/package_check.sh
# The suites again under the sanitizers, then every fuzz target for a while.
bash tools/sanitize.sh
bash tools/fuzz.sh 20
