#!/usr/bin/env bash
# Fills long pattern files (1,000 to 64,000 lines of keys; lines whose values
# hold later keys; one line of 1,000 to 64,000 keys) against joining the same
# lines unfilled in the same run; ratio = fill / copy, and
# per_doubling is the fill time's ratio per doubling of the size: 2.0 for
# linear growth. Medians of REPEATS runs.
# Usage: bench/pattern_fill.sh [BUILD_DIR [REPEATS]]
set -euo pipefail
build=$(realpath "${1:-build}")
repeats=${2:-5}
[ -x "$build/bench/bench_pattern_fill" ] || { echo "pattern_fill: build bench_pattern_fill first" >&2; exit 2; }
printf '%5s %7s %9s %9s %6s %12s %10s %8s\n' shape size fill_ms copy_ms ratio per_doubling \
  out_MiB peak_MiB
for shape in lines chain line; do
  "$build/bench/bench_pattern_fill" "$shape" "$repeats" 1000 2000 4000 8000 16000 32000 64000
done
