#!/usr/bin/env bash
# The preview against ngspice on bench_system's networks of 10, 100, 1,000 and
# 3,000 reactions over 3,000 species, 0.1 s steps over 100 s: each engine in a
# process of its own, both in the same run, with the ratios of their times
# and peak memories, how each grows from one size to the next, and the
# largest difference between the two at any sample. Run it after the
# README's build.
# Usage: bench/spice.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for n in 10 100 1000 3000; do
  "$build/bench/bench_spice" "$n" 100 | tee >(grep '^row ' >>"$rows") | grep -v '^row '
done
echo
awk 'BEGIN {
       printf "%9s %10s %10s %8s %12s %12s %8s %11s %11s %10s\n", "reactions", "preview s",
              "ngspice s", "ratio", "preview MiB", "ngspice MiB", "ratio", "time grows",
              "memory grows", "difference"
     }
     {
       grow_t = prev_t > 0 ? sprintf("%.1fx", $4 / prev_t) : "-"
       grow_m = prev_m > 0 ? sprintf("%.2fx", $6 / prev_m) : "-"
       printf "%9d %10.3f %10.3f %7.1fx %12.1f %12.1f %7.2fx %11s %11s %10s\n", $2, $3, $4,
              $4 / $3, $5, $6, $6 / $5, grow_t, grow_m, $7
       prev_t = $4; prev_m = $6
     }' "$rows"
