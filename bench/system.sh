#!/usr/bin/env bash
# Creates systems of 10, 100 and 1,000 reactions over 3,000 species, each in
# a process of its own so the peak memory is that size's, and in the same
# run copies each tree with cp -r, and again with cp -r followed by sync of
# every copied file and folder (sync FILE... fsyncs each one): the floor for
# putting the tree on disk, which a creation does. Times are medians of
# REPEATS runs into fresh folders under SCRATCH_DIR; ratio = Tolvane / cp -r,
# sync_ratio = Tolvane / (cp -r + sync). For comparison, cp_syncfs_ms and
# fs_ratio take cp -r followed by a flush of the whole file system (sync -f),
# which is what creation waited for before it flushed its own files. The table is printed twice: on the
# disk as it is, then while another process writes to the same disk
# heavily (dd of 256 MiB with conv=fdatasync, over and over), which this
# script starts and stops.
# Usage: bench/system.sh [BUILD_DIR [REPEATS [SCRATCH_DIR]]]
set -euo pipefail
build=$(realpath "${1:-build}")
repeats=${2:-3}
scratch=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/tolvane-bench-XXXXXX")
# The writer stops at the end of its current dd once this file exists, and
# in any case after an hour.
stop_file=$scratch/stop-writing
writer=

stop_writer() {
  if [[ -n $writer ]]; then
    touch "$stop_file"
    wait "$writer" 2>/dev/null || true
    writer=
  fi
}
trap 'stop_writer; rm -rf "$scratch"' EXIT

table() {
  printf '%9s %9s %9s %6s %10s %10s %12s %8s %9s %7s %10s\n' reactions tolvane_ms cp_ms \
    ratio cp_sync_ms sync_ratio cp_syncfs_ms fs_ratio peak_MiB files bytes
  for n in 10 100 1000; do
    TMPDIR=$scratch "$build/bench/bench_system" "$n" 3000 "$repeats"
  done
}

echo "Quiet disk ($(df --output=source,fstype "$scratch" | tail -1)):"
table

timeout 3600 bash -c 'while [[ ! -e $1 ]]; do
  dd if=/dev/zero of="$2" bs=1M count=256 conv=fdatasync status=none; done' \
  _ "$stop_file" "$scratch/load" &
writer=$!
sleep 2
echo "While another process writes to the same disk:"
table
stop_writer
