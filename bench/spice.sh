#!/usr/bin/env bash
# The preview against ngspice on bench_system's networks of 10, 100 and 1,000
# reactions over 3,000 species, 0.1 s steps over 100 s: each engine in a
# process of its own, both in the same run, with the ratios of their times
# and peak memories. Run it after the README's build.
# Usage: bench/spice.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for n in 10 100 1000; do
  "$build/bench/bench_spice" "$n" 100
done
