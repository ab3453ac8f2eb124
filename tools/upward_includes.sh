#!/bin/bash
# Lists every include that reaches from a layer into one above it or beside
# it, and fails when there is one. The build refuses them too (each layer
# sees only the include roots of the layers it links); this names them all
# at once, in the order of docs/architecture.md.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rank=([model]=0 [kinetics]=1 [io]=2 [simulate]=3 [analyse]=4 [generate]=4 [spice]=5
                 [engines]=6 [edit]=7 [plot]=7 [diagram]=7 [dialogs]=8 [backends]=8
                 [app]=9 [cli]=9)
found=$(
  for from in "${!rank[@]}"; do
    [ -d "$from" ] || continue
    grep -rnoE '#include "[a-z_]+/' "$from" --include='*.h' --include='*.cpp' --include='*.in' |
    while IFS= read -r hit; do
      to=${hit##*\"}; to=${to%/}
      [ -n "${rank[$to]+x}" ] || continue
      if [ "$to" != "$from" ] && [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
        echo "${hit%%:#include*}: $from includes $to"
      fi
    done
  done | sort)
[ -z "$found" ] || { echo "$found"; exit 1; }
