#!/usr/bin/env bash
# Simulates bench_system's networks of 10 and 1,000 reactions over 3,000
# species, each in a process of its own so the peak memory is that size's;
# run it after the README's build.
# Usage: bench/simulate.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for n in 10 1000; do
  "$build/bench/bench_simulate" "$n" 3000
done
