#!/usr/bin/env bash
# Takes the pictures in docs/ from the real program: starts Tolvane on a
# private Xvfb server, adds species, a synthesis and a complexation and
# creates a system through its dialogs with xdotool, the way a user would,
# and captures the synthesis and complexation dialogs, the main window and
# the system dialog, each filled in, with ImageMagick. Then opens the shipped
# example and captures the plot window of its saved system, and the diagram
# beside the lists for the example and for the toggle switch.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${TOLVANE_SCREENSHOT_DISPLAY:-}" ]; then
  bash tools/prepare.sh
  bash tools/install_packages.sh xvfb xauth xdotool imagemagick
  TOLVANE_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0"
fi

docs="$PWD/docs"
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

# Types into the field or spin box at that point, replacing its text ("--"
# lets the text start with a minus sign).
fill() {
  click "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 20 -- "$4"
}

# Makes a row current by typing its name into the list at that point (the
# list's own keyboard search), then presses the button at the second point.
# The pause ends the previous search, which keys typed soon after would extend.
move() {
  click "$1" "$2" "$3"
  sleep 0.6
  xdotool type --delay 20 "$4"
  click "$1" "$5" "$6"
}

# Opens a drop-down list and chooses the entry that starts with the text.
choose() {
  click "$1" "$2" "$3"
  sleep 0.6
  xdotool type --delay 20 "$4"
  xdotool key Return
}

# Captures one window into a file under docs/.
capture() {
  sleep 0.5
  import -window "$1" "$docs/$2"
  echo "wrote docs/$2"
}

add_species() {
  click "$main" 80 109                     # "Add" beside the species list
  local dialog
  dialog=$(window 'Add Species\.\.\.')
  sleep 0.3
  xdotool type --delay 20 "$1"             # the name field has the focus
  xdotool key Tab ctrl+a
  xdotool type --delay 20 "$2"
  click "$dialog" 98 154                   # "Add"
  answer 'Species added'
}

# "Add..." under the reactions, then the kind in the item input dialog.
add_reaction() {
  click "$main" 430 122
  window 'Reaction choice' > /dev/null
  sleep 0.3
  if [ "$1" = Synthesis ]; then xdotool key Down; fi
  xdotool key Return
}

main=$(window Tolvane)
add_species LacI 2.5
add_species TetR 0.5
add_species cI 10
add_species Gfp 0.1
add_species Cro 99.99
add_species Mir1 1
add_species GfpCro 0

# MakeGfp: LacI and cI activate Gfp, TetR represses it, Mir1 acts on its mRNA.
add_reaction Synthesis
synth=$(window Synthesis)
fill "$synth" 307 30 MakeGfp
move "$synth" 105 92 LacI 227 180          # available species, ">>" activators
move "$synth" 105 92 cI 227 180
move "$synth" 105 92 TetR 227 390          # ">>" repressors
move "$synth" 105 92 Mir1 478 182          # ">>" microRNA
choose "$synth" 213 529 Gfp                # result
fill "$synth" 775 355 0.07                 # Kr
fill "$synth" 775 384 3                    # na
fill "$synth" 775 413 -3                   # nr
fill "$synth" 775 442 0.37                 # ktr
fill "$synth" 775 471 0.55                 # ktl
fill "$synth" 775 500 0.23                 # dmRNA
fill "$synth" 775 529 0.19                 # dP
click "$synth" 307 30                      # focus back on the name
capture "$synth" synthesis-dialog.png
click "$synth" 368 574                     # "Add"
answer 'Reaction added'

# Bind: Gfp and Cro form GfpCro, at the binding rate 2.5.
add_reaction Complexation
cplx=$(window Complexation)
fill "$cplx" 275 30 Bind
move "$cplx" 101 104 Gfp 209 173
move "$cplx" 101 104 Cro 209 173
choose "$cplx" 209 292 GfpC                # result
fill "$cplx" 318 320 2.5                   # kp1
click "$cplx" 275 30                       # focus back on the name
capture "$cplx" complexation-dialog.png
click "$cplx" 168 395                      # "Add"
answer 'Reaction added'

click "$main" 160 115                      # select the second species row
capture root main-window.png
mogrify -crop 1420x350+0+0 +repage "$docs/main-window.png"

# Toggle: both reactions, LacI driven by the test bench.
click "$main" 425 309                     # "Create a system"
system=$(window 'System Creation')
fill "$system" 600 30 Toggle
move "$system" 197 118 MakeGfp 420 170     # available reactions, ">>"
move "$system" 197 118 Bind 420 170
move "$system" 131 368 LacI 239 415        # constant species, ">>"
fill "$system" 665 400 200                 # simulation time
fill "$system" 665 438 0.5                 # step time
click "$system" 600 30
capture "$system" system-dialog.png
click "$system" 388 584                    # "Create"
answer 'System creation'
ls generated_files

# The plot window: the shipped example opened at start-up, its saved system
# simulated from the Simulation menu.
kill "$app"
wait "$app" 2>/dev/null || true
XDG_RUNTIME_DIR="$runtime" ./tolvane ../examples/quorum_receiver.json &
app=$!
example=$(window 'quorum_receiver\.json - Tolvane')
sleep 0.5
click "$example" 75 12                        # the Simulation menu
sleep 0.5
click "$example" 140 30                       # "Simulate Saved System..."
window 'Simulation' > /dev/null
sleep 0.3
xdotool key Return                            # the first saved system, Receiver
plot=$(window 'Simulation of Receiver')
xdotool windowsize "$plot" 900 560
sleep 5                                       # the run and the drawing, on a busy machine too
capture "$plot" plot-window.png

# The diagram beside the lists: the example as it opens, then the toggle
# switch with its system marked (the panel's system list, first entry).
kill "$app"
wait "$app" 2>/dev/null || true
XDG_RUNTIME_DIR="$runtime" ./tolvane ../examples/quorum_receiver.json &
app=$!
example=$(window 'quorum_receiver\.json - Tolvane')
sleep 1
click "$example" 160 115                      # the first species row, selected in both
capture "$example" diagram-example.png
kill "$app"
wait "$app" 2>/dev/null || true
XDG_RUNTIME_DIR="$runtime" ./tolvane ../examples/toggle_switch.json &
app=$!
toggle=$(window 'toggle_switch\.json - Tolvane')
sleep 1
choose "$toggle" 1100 48 T                     # the panel's system list: Toggle
sleep 0.5
capture "$toggle" diagram-toggle.png
mogrify -crop 524x350+896+0 +repage "$docs/diagram-toggle.png"
