#!/usr/bin/env bash
# The SBML import on hostile shapes that grow: chains of 100 to 12,800
# initial assignments and assignment rules, listed from either end, and
# 1,000 to 256,000 species. Each line gives the time against the size and the
# ratio to the size half as large: near 2 is linear, 4 quadratic.
# Usage: bench/sbml_import.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
[ -x "$build/bench/bench_sbml_import" ] || { echo "sbml_import: build bench_sbml_import first" >&2; exit 2; }
for shape in assignments assignments-from-the-end rules rules-from-the-end species; do
  "$build/bench/bench_sbml_import" "$shape"
done
