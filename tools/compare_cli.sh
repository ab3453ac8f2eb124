#!/bin/bash
# Runs two builds of tolvane-cli on the same model files and compares all
# they write and answer: the designs, the SBML, the samples, the re-imported
# models, standard output, standard error and exit codes. For a change meant
# to keep behaviour: build the old commit's tolvane-cli beside the new one.
# Usage: tools/compare_cli.sh OLD_CLI NEW_CLI   (prints IDENTICAL, or the diff)
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_CLI NEW_CLI" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1"); new=$(realpath "$2")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
models=("$root/examples/quorum_receiver.json" "$root"/tests/data/sbml/*.json
        "$root"/fuzz/corpus/model_file/*.json)
for side in old new; do
  cli=$old; [ "$side" = new ] && cli=$new
  for model in "${models[@]}"; do
    dir=$out/$side/$(basename "$model" .json); mkdir -p "$dir"
    (cd "$dir"
     for command in check generate; do
       "$cli" "$command" "$model" -o design -p "$root/pattern_files" > "$command.out" 2> "$command.err"
       echo $? > "$command.rc"
     done
     "$cli" export-sbml "$model" -o model.xml > sbml.out 2> sbml.err; echo $? > sbml.rc
     "$cli" simulate "$model" --csv samples.csv > simulate.out 2> simulate.err; echo $? > simulate.rc
     if [ -f model.xml ]; then
       "$cli" import-sbml model.xml -o back.json > import.out 2> import.err; echo $? > import.rc
     fi)
  done
done
diff -r "$out/old" "$out/new" && echo IDENTICAL
