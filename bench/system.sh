#!/usr/bin/env bash
# Generates systems of 10, 100 and 1,000 reactions over 3,000 species, each in
# a process of its own so the peak memory is that size's; run it after the
# README's build.
# Usage: bench/system.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for n in 10 100 1000; do
  "$build/bench/bench_system" "$n" 3000
done
