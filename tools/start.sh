#!/usr/bin/env bash
# Builds Tolvane and starts it in build/, which holds pattern_files/ and the
# SBML and plot module, and where generated_files/ appears.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/prepare.sh
cd build
exec ./tolvane
