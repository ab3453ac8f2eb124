#!/usr/bin/env bash
# A scan and an ensemble run plainly and under mpirun with 2 and 4 ranks must
# write the same tables, byte for byte.
# Usage: tests/mpi_tables.sh TOLVANE_CLI MODEL.json
set -euo pipefail
cli=$1
model=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch=(mpirun --oversubscribe)
# Open MPI refuses root unless told; CI runs as root, a desk does not.
if [ "$(id -u)" = 0 ]; then
  launch+=(--allow-run-as-root)
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
scan=(scan "$model" --vary MakeLacI:Kr=0.01:1:7:log --vary init:LacI=0:2:3 --readout final)
ensemble=(ensemble "$model" --runs 37 --seed 11 --volume 40 --distribution)
"$cli" "${scan[@]}" --csv "$work/scan1.csv" >/dev/null
"$cli" "${ensemble[@]}" "$work/dist1.csv" --at 250 --csv "$work/ens1.csv" >/dev/null
for n in 2 4; do
  "${launch[@]}" -np "$n" "$cli" "${scan[@]}" --csv "$work/scan$n.csv" >/dev/null
  "${launch[@]}" -np "$n" "$cli" "${ensemble[@]}" "$work/dist$n.csv" --at 250 \
    --csv "$work/ens$n.csv" >/dev/null
  for table in scan ens dist; do
    cmp "$work/${table}1.csv" "$work/$table$n.csv"
  done
done
[ "$(wc -l <"$work/scan1.csv")" = 22 ]
[ "$(wc -l <"$work/dist1.csv")" -gt 3 ]
echo "scan, ensemble and distribution identical on 1, 2 and 4 ranks"
