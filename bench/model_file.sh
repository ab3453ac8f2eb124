#!/usr/bin/env bash
# Saves and opens model files of 1,000 and 10,000 species (half as many
# reactions) and compares them; run it after the README's build.
# Usage: bench/model_file.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
"$build/bench/bench_model_file" 10000
