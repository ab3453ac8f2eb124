#!/usr/bin/env bash
# The stochastic engines on the published repressilator (events per second,
# a run's time against one preview run), tau-leaping's error on a
# birth-death process, and a steady-state search against a preview run.
# Run it after the README's build.
# Usage: bench/analyse.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
model=$(dirname "$0")/../tests/data/sbml/published/BIOMD0000000012.xml
# The published model counts molecules in one femtolitre: its concentrations
# (mol/L) times 6.022e8 are its counts.
"$build/bench/bench_analyse" "$model" "${VOLUME:-6.02214076e8}"
