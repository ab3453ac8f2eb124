#!/usr/bin/env bash
# The window's Export with every back end on synthetic models: the longest
# freeze of the main thread while the export runs (the longest gap of a 2 ms
# timer) and the time until it is written, against the same writer run on the
# main thread in the same run, as the command line runs it (ratio = freeze /
# writer). Each size in a process of its own, offscreen unless DISPLAY is set.
# Usage: bench/export.sh [BUILD_DIR [REACTIONS[:SPECIES]...]]
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 3000)
[ -x "$build/bench/bench_export" ] || { echo "export: build bench_export first" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
printf '%9s %8s %-12s %10s %10s %10s %7s\n' reactions species back_end writer_ms written_ms \
  gap_ms ratio
for size in "${sizes[@]}"; do
  reactions=${size%%:*}
  species=${size#*:}
  "$build/bench/bench_export" "$reactions" "$species"
done
