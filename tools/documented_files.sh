#!/bin/bash
# Fails when docs/architecture.md's lists of the files a change touches (its
# "Adding things" part) name a file that does not exist. A name with a
# placeholder (<kind>, <name>) is a file to be made and is passed over; a
# brace list (a.{h,cpp}) names each file.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=docs/architecture.md
part=$(sed -n '/^## Adding things/,/^## [^#]/p' "$doc")
[ -n "$part" ] || { echo "$doc: no \"Adding things\" part"; exit 1; }
names=$(grep -oE '`[A-Za-z0-9_./{},<>-]+/[A-Za-z0-9_./{},<>-]+`' <<< "$part" | tr -d '`' | sort -u)
checked=0 missing=0
for name in $names; do
  [[ $name == *'<'* ]] && continue
  for file in $(eval echo "$name"); do
    checked=$((checked + 1))
    if [ ! -e "$file" ]; then
      echo "$doc names $file, which does not exist"
      missing=$((missing + 1))
    fi
  done
done
# A part whose names the pattern no longer finds checks nothing.
[ "$checked" -gt 10 ] || { echo "$doc: only $checked files found to check"; exit 1; }
[ "$missing" -eq 0 ]
