#!/usr/bin/env bash
# The diagram of synthetic networks of 10, 100 and 1,000 reactions (as many
# species), each in a process of its own: the window's work on a change of
# the model (graph, Graphviz layout through the program, scene, one paint of
# the panel) against Graphviz's own reading and dot layout of the same graph
# in the same run; ratio = Tolvane / Graphviz. Medians of REPEATS runs.
# Usage: bench/diagram.sh [BUILD_DIR [REPEATS]]
set -euo pipefail
build=$(realpath "${1:-build}")
repeats=${2:-3}
[ -x "$build/bench/bench_diagram" ] || { echo "diagram: build bench_diagram first" >&2; exit 2; }
printf '%9s %8s %6s %10s %10s %8s %12s %6s %8s %8s %8s  %s\n' reactions species engine tolvane_ms \
  layout_ms draw_ms graphviz_ms ratio svg_ms svg_MiB peak_MiB drawing_pt
for n in 10 100 1000; do
  "$build/bench/bench_diagram" "$n" "$n" "$repeats"
done
