#!/usr/bin/env bash
# Runs the model benchmark at two sizes; run it after the README's build.
# Usage: bench/manager.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for n in 1000 10000; do
  "$build/bench/bench_manager" "$n"
done
