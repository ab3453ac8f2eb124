#!/usr/bin/env bash
# Builds Tolvane and runs every test suite through CTest, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
# ghdl reads the generated VHDL-AMS in the legality checks.
bash tools/prepare.sh ghdl python3
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
