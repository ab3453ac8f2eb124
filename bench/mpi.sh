#!/usr/bin/env bash
# A scan's and an ensemble's wall-clock time on 1 rank (no mpirun, the
# baseline) and under mpirun with 2 and 4 ranks: speed-up and efficiency.
# Each rank's work is balanced to a percent; what a run under mpirun adds is
# a fixed start-up, mpirun's own launch and each rank's start of Open MPI
# (about 0.15 s here), so the efficiency grows with the work: the large scan
# is four times the small one's points.
# Run it after the README's build.
# Usage: bench/mpi.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli=$build/tolvane-cli
model=$(dirname "$0")/../examples/toggle_switch.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch=(mpirun --oversubscribe)
if [ "$(id -u)" = 0 ]; then
  launch+=(--allow-run-as-root)
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
scan=(scan "$model" --vary MakeLacI:Kr=0.01:1:100:log --vary MakeTetR:Kr=0.01:1:100:log
      --readout steady)
scan_large=(scan "$model" --vary MakeLacI:Kr=0.01:1:200:log --vary MakeTetR:Kr=0.01:1:200:log
            --readout steady)
ensemble=(ensemble "$model" --runs 2000 --volume 200 --species LacI --species TetR)
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N)
            awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'; }
for job in scan scan_large ensemble; do
  declare -n args=$job
  one=$(seconds "$cli" "${args[@]}" --csv "$work/$job.1.csv")
  printf '%-10s 1 rank  %7.3f s (baseline)\n' "$job" "$one"
  for n in 2 4; do
    t=$(seconds "${launch[@]}" -np "$n" "$cli" "${args[@]}" --csv "$work/$job.$n.csv")
    cmp -s "$work/$job.1.csv" "$work/$job.$n.csv" || { echo "tables differ"; exit 1; }
    awk -v job="$job" -v n="$n" -v t="$t" -v one="$one" 'BEGIN {
      printf "%-10s %d ranks %7.3f s  speed-up %.2f  efficiency %.0f %%\n", job, n, t, one / t,
             100 * one / t / n }'
  done
done
# What the ranks' choice of transport saves: the small scan on 4 ranks with
# Open MPI left to choose its own (an empty OMPI_MCA_pml), which probes UCX
# in every rank first.
t=$(OMPI_MCA_pml= seconds "${launch[@]}" -np 4 "$cli" "${scan[@]}" --csv "$work/scan.default.csv")
one=$(seconds "$cli" "${scan[@]}" --csv "$work/scan.1.csv")
awk -v t="$t" -v one="$one" 'BEGIN {
  printf "scan       4 ranks %7.3f s  speed-up %.2f  efficiency %.0f %%, with Open MPI choosing its transport\n",
         t, one / t, 100 * one / t / 4 }'
