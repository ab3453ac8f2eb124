#!/usr/bin/env bash
# Builds Tolvane and runs every test suite through CTest, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/prepare.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
