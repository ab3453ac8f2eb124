#!/usr/bin/env bash
# Creates a system alone, again over its own earlier tree, beside another
# system that shares every reaction and component file with the same text,
# and beside one whose every such file has another text, for 10, 100 and
# 1,000 reactions over 3,000 species. Times are medians of REPEATS runs into
# fresh folders under SCRATCH_DIR; the same-text ratio is against the
# creation again (both replace every file), the other-text one against the
# creation alone (both write new files).
# Usage: bench/shared.sh [BUILD_DIR [REPEATS [SCRATCH_DIR]]]
set -euo pipefail
build=$(realpath "${1:-build}")
repeats=${2:-3}
scratch=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/tolvane-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf '%9s %9s %9s %12s %6s %13s %6s\n' reactions alone_ms again_ms same_text_ms ratio \
  other_text_ms ratio
for n in 10 100 1000; do
  TMPDIR=$scratch "$build/bench/bench_shared" "$n" 3000 "$repeats"
done
