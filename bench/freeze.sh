#!/usr/bin/env bash
# The window's longest freeze (the longest gap of a 2 ms timer on its main
# thread) on opening a synthetic model, on adding one species and on removing
# a reaction, with the time until the diagram has painted the change (for the
# opening: its first picture), against the layout of the same
# graph timed alone in the same run: ratio = freeze / layout. Each size in a
# process of its own, on the offscreen platform unless DISPLAY is set (run it
# under xvfb-run for a real X server).
# Usage: bench/freeze.sh [BUILD_DIR [SIZES...]]
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 3000 5000:10000)
[ -x "$build/bench/bench_freeze" ] || { echo "freeze: build bench_freeze first" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
printf '%9s %8s %8s %10s %10s %10s %10s %10s %10s %7s %7s %7s\n' reactions species nodes \
  open_gap_ms open_ms edit_gap_ms edit_ms remove_gap layout_ms open_r edit_r remove_r
for size in "${sizes[@]}"; do
  reactions=${size%%:*}
  species=${size#*:}
  "$build/bench/bench_freeze" "$reactions" "$species"
done
