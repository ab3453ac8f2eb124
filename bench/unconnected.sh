#!/usr/bin/env bash
# The diagram's layout of 1,000 to 20,000 species that no reaction names, of
# as many added to a connected network of 100 reactions (laid out alone
# first, the baseline), and of as many species each made by a gene of its
# own (as many small parts). per_doubling is the layout time's ratio per doubling
# of the size: 2.0 for linear growth. Medians of REPEATS runs.
# Usage: bench/unconnected.sh [BUILD_DIR [REPEATS]]
set -euo pipefail
build=$(realpath "${1:-build}")
repeats=${2:-3}
[ -x "$build/bench/bench_unconnected" ] || { echo "unconnected: build bench_unconnected first" >&2; exit 2; }
printf '%5s %7s %7s %10s %8s %12s %8s  %s\n' shape size nodes layout_ms draw_ms per_doubling \
  peak_MiB drawing_pt
for shape in lone mix pairs; do
  "$build/bench/bench_unconnected" "$shape" "$repeats" 1000 2000 5000 10000 20000
done
