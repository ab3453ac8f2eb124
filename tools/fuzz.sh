#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer into build-fuzz/
# and runs each for SECONDS (default 20; 0 runs each until it finds a fault
# or is stopped with Ctrl-C). Extra libFuzzer options can be given in
# FUZZ_OPTIONS, for instance FUZZ_OPTIONS="-jobs=2 -workers=2". An input
# that takes longer than FUZZ_TIMEOUT seconds (default 10) fails the run as a
# crash does; its input is kept as build-fuzz/artifacts/TARGET-timeout-...
#
# Usage: tools/fuzz.sh [SECONDS [TARGET...]]   TARGET as in fuzz/CMakeLists.txt
#
# New inputs go to build-fuzz/corpus/TARGET; the committed corpus
# fuzz/corpus/TARGET is only read. A failing input is kept as
# build-fuzz/artifacts/TARGET-crash-... and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
timeout="${FUZZ_TIMEOUT:-10}"

bash tools/install_packages.sh clang-14 libclang-rt-14-dev

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DTOLVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-fuzz --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in build-fuzz/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("${exe#build-fuzz/fuzz/fuzz_}")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
# The targets work in scratch directories of their own: every path absolute.
out="$PWD/build-fuzz"
mkdir -p "$out/artifacts" "$out/logs"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  log="$out/logs/$t.log"
  # fuzz/TARGET.options: libFuzzer flags of that target, such as a -max_len
  # that reaches its reader's limits.
  options=""
  [ -f "fuzz/$t.options" ] && options="$(cat "fuzz/$t.options")"
  # shellcheck disable=SC2086
  if "$out/fuzz/fuzz_$t" "$out/corpus/$t" "$PWD/fuzz/corpus/$t" \
       -dict="$PWD/fuzz/$t.dict" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
       -artifact_prefix="$out/artifacts/$t-" $options ${FUZZ_OPTIONS:-} >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz_$t: ${runs:-?} runs, no fault"
  else
    echo "fuzz_$t FAILED; its log, $log, ends with:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
