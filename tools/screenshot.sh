#!/usr/bin/env bash
# Takes docs/main-window.png from the real program: starts Tolvane on a
# private Xvfb server, adds a few species through its dialogs with xdotool,
# the way a user would, and captures the screen with ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${TOLVANE_SCREENSHOT_DISPLAY:-}" ]; then
  bash tools/prepare.sh
  missing=()
  for p in xvfb xauth xdotool imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  TOLVANE_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0"
fi

out="$PWD/docs/main-window.png"
runtime=$(mktemp -d)
cd build
XDG_RUNTIME_DIR="$runtime" ./tolvane &
app=$!
trap 'kill "$app" 2>/dev/null || true; rm -rf "$runtime"' EXIT

# Waits for the shown window of exactly that title and prints its id.
window() {
  xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Clicks at a point given relative to a window.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Answers the information box with its OK button (Return).
answer() {
  window "$1" > /dev/null
  sleep 0.3
  xdotool key Return
}

add_species() {
  click "$main" 80 90                      # "Add" beside the species list
  local dialog
  dialog=$(window 'Add Species\.\.\.')
  sleep 0.3
  xdotool type --delay 20 "$1"             # the name field has the focus
  xdotool key Tab ctrl+a
  xdotool type --delay 20 "$2"
  click "$dialog" 98 154                   # "Add"
  answer 'Species added'
}

main=$(window Tolvane)
add_species LacI 2.5
add_species TetR 0.5
add_species cI 10
add_species Gfp 0.1
add_species Cro 99.99
click "$main" 160 96                       # select the second row
sleep 0.5

import -window root -crop 900x350+0+0 +repage "$out"
echo "wrote $out"
