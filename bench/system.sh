#!/usr/bin/env bash
# Creates systems of 10, 100 and 1,000 reactions over 3,000 species, each in
# a process of its own so the peak memory is that size's, and copies each
# tree with cp -r in the same run. Times are medians of REPEATS runs into
# fresh folders; ratio = Tolvane / cp -r. Run it after the README's build.
# Usage: bench/system.sh [BUILD_DIR [REPEATS]]
set -euo pipefail
build=${1:-build}
repeats=${2:-3}
printf '%9s %9s %9s %6s %12s %7s %10s\n' reactions tolvane_ms cp_ms ratio peak_MiB files bytes
for n in 10 100 1000; do
  "$build/bench/bench_system" "$n" 3000 "$repeats"
done
