#!/usr/bin/env bash
# The time from start until Tolvane's main window is mapped, against a bare Qt
# main window of the same size built in the same run, both on a private Xvfb
# server. PAIRS alternating pairs (the order flips every pair, so a slow
# spell of the machine falls on both), after one unmeasured start of each;
# prints the medians, their ratio and the medians of the peak memory.
# Usage: bench/startup.sh [BUILD_DIR [PAIRS]]   (after the README's build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pairs=${2:-15}
tolvane=$build/tolvane
bare=$build/bench/bench_startup_bare
wait_for=$build/bench/bench_startup_wait
for program in "$tolvane" "$bare" "$wait_for"; do
  [ -x "$program" ] || { echo "startup: build $program first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "startup: needs Xvfb (package xvfb)" >&2; exit 2; }

scratch=$(mktemp -d)
server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# The server writes the display number it picked once it listens.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
server_pid=$!
read -r number <"$scratch/display" || true
[ -n "$number" ] || { echo "startup: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$number QT_QPA_PLATFORM=xcb
# Private runtime and settings folders: nothing of the user's is read or written.
mkdir -m 700 "$scratch/runtime" "$scratch/config"
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
# Tolvane finds the pattern files the build copied beside it.
cd "$build"

run_tolvane() { "$wait_for" Tolvane "$tolvane" >>"$scratch/tolvane"; }
run_bare() { "$wait_for" "Bare window" "$bare" >>"$scratch/bare"; }

run_tolvane && run_bare
: >"$scratch/tolvane"
: >"$scratch/bare"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then run_tolvane; run_bare; else run_bare; run_tolvane; fi
done

# The median of column $2 of file $1.
median() { sort -n -k"$2,$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
t_ms=$(median "$scratch/tolvane" 1)
b_ms=$(median "$scratch/bare" 1)
t_kib=$(median "$scratch/tolvane" 2)
b_kib=$(median "$scratch/bare" 2)
printf '%-8s %10s %10s\n' "" shown_ms peak_MiB
printf '%-8s %10s %10.1f\n' tolvane "$t_ms" "$(awk -v k="$t_kib" 'BEGIN {print k/1024}')"
printf '%-8s %10s %10.1f\n' bare "$b_ms" "$(awk -v k="$b_kib" 'BEGIN {print k/1024}')"
printf 'ratio %.2f (medians of %d alternating pairs)\n' \
  "$(awk -v t="$t_ms" -v b="$b_ms" 'BEGIN {print t/b}')" "$pairs"
