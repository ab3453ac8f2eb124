#!/usr/bin/env bash
# Simulates bench_system's networks of 10, 1,000 and 3,000 reactions over 3,000
# species, each in a process of its own so the peak memory is that size's;
# then a long run of 2,000 reactions over 10,000 s at 0.1 s streamed to a CSV
# under TMPDIR (about 5.4 GB while it runs), the drive schedule of 2 to 16
# driven species on 100 reactions against the same network without switches,
# and 2 to 16 of them on a ramp over the whole run against them held.
# Run it after the README's build.
# Usage: bench/simulate.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
for n in 10 1000 3000; do
  "$build/bench/bench_simulate" "$n" 3000
done
csv=$(mktemp "${TMPDIR:-/tmp}/bench_simulate.XXXXXX.csv")
trap 'rm -f "$csv"' EXIT
"$build/bench/bench_simulate" --stream 2000 10000 "$csv"
for driven in 2 4 8 12 16; do
  "$build/bench/bench_simulate" --driven 100 "$driven" 10000
done
for driven in 2 16; do
  "$build/bench/bench_simulate" --ramped 100 "$driven" 10000
done
