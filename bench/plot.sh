#!/usr/bin/env bash
# The plot window on long runs of a repressilator: the longest freeze of its
# main thread (the longest gap of a 2 ms timer) from the run started
# to the plot painted (the run itself off the main thread), against the same samples decimated and painted with
# QPainter alone in the same run (ratio = freeze / alone), and the resident
# memory before the plot, with it and after it closed (after / before). Each
# run in a process of its own, offscreen unless DISPLAY is set.
# Usage: bench/plot.sh [BUILD_DIR [SIM_TIME:STEP...]]
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(100:1 1000:10 5000:10 10000:10)
[ -x "$build/bench/bench_plot" ] || { echo "plot: build bench_plot first" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
printf '%9s %6s %7s %10s %10s %9s %9s %8s %9s %9s %6s\n' sim_time step samples gap_ms shown_ms \
  alone_ms ratio rss0_MiB shown_MiB after_MiB after
for run in "${runs[@]}"; do
  "$build/bench/bench_plot" "${run%%:*}" "${run#*:}"
done
