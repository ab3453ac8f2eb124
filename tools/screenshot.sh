#!/usr/bin/env bash
# Takes the pictures in docs/ from the real program: starts Tolvane on a
# private Xvfb server with the shipped example, and captures with ImageMagick
# the main window (species, reactions and the systems list), the reaction
# dialogs opened from their rows (Enter on a row edits it in place), the
# system dialog opened from the systems list, and the plot its Simulate
# opens beside it, and the diagram beside the lists for the example and for
# the toggle switch. Rows are reached with the keyboard, as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${TOLVANE_SCREENSHOT_DISPLAY:-}" ]; then
  bash tools/prepare.sh
  bash tools/install_packages.sh xvfb xauth xdotool imagemagick
  TOLVANE_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1700x900x24" bash "$0"
fi

docs="$PWD/docs"
runtime=$(mktemp -d)
config=$(mktemp -d)
cd build
# A settings folder of its own: the pictures never show a remembered layout.
XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" ./tolvane ../examples/quorum_receiver.json &
app=$!
trap 'kill "$app" 2>/dev/null || true; rm -rf "$runtime" "$config"' EXIT

# Waits for the shown window of exactly that title and prints its id.
window() {
  xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Captures one window into a file under docs/.
capture() {
  sleep 0.8
  import -window "$1" "$docs/$2"
  echo "wrote docs/$2"
}

main=$(window 'quorum_receiver\.json - Tolvane')
sleep 0.5
xdotool windowfocus --sync "$main" || true
# The lists' part keeps 1100 pixels; the diagram takes the rest.
lists_width=1100
diagram_width=520
xdotool windowsize --sync "$main" $((lists_width + diagram_width)) 440
# The first species row chosen, so the picture shows a selection.
xdotool mousemove --window "$main" 200 90 click 1
capture "$main" main-window.png

# The systems list alone, cut from the main window's right-hand panel.
width=$lists_width
convert "$docs/main-window.png" -crop "$((width * 36 / 100))x330+$((width * 64 / 100))+30" +repage \
  "$docs/systems-list.png"
echo "wrote docs/systems-list.png"
# The diagram of the example, cut from the main window's right-hand side.
convert "$docs/main-window.png" -crop "${diagram_width}x440+${lists_width}+0" +repage \
  "$docs/diagram-example.png"
echo "wrote docs/diagram-example.png"

# The reactions list is the one after the species list and its buttons; its
# rows sort by name: ExpressGfp, then SenseAHL.
open_reaction() {
  xdotool key --window "$main" Escape
  xdotool mousemove --window "$main" 520 90 click 1
  xdotool key Home
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

open_reaction 0
synth=$(window 'Edit the synthesis ExpressGfp')
capture "$synth" synthesis-dialog.png
xdotool key Escape

open_reaction 1
cplx=$(window 'Edit the complexation SenseAHL')
capture "$cplx" complexation-dialog.png
xdotool key Escape

# The system Receiver, from the systems list, simulated from its dialog.
sleep 0.8
xdotool mousemove --window "$main" 860 89 click 1
sleep 0.3
xdotool key Home Return
system=$(window 'System Receiver')
capture "$system" system-dialog.png
xdotool mousemove --window "$system" 75 597 click 1      # "Simulate"
plot=$(window 'Simulation of Receiver')
xdotool windowsize "$plot" 900 560
sleep 5                                       # the run and the drawing, on a busy machine too
capture "$plot" plot-window.png

kill_plot() { xdotool windowclose "$1" 2>/dev/null || xdotool windowkill "$1" 2>/dev/null || true; }
kill_plot "$plot"
sleep 0.5

# The same system run by ngspice too, its lines drawn over the preview's.
xdotool mousemove --window "$system" 217 597 click 1     # "Simulate with ngspice"
spiced=$(window 'Simulation of Receiver')
xdotool windowsize "$spiced" 900 560
sleep 20                                      # both runs and the drawing
capture "$spiced" ngspice-overlay.png
kill_plot "$spiced"
xdotool key --window "$system" Escape 2>/dev/null || true

# The toggle switch, its system marked in the diagram's system list.
kill "$app"
wait "$app" 2>/dev/null || true
XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" ./tolvane ../examples/toggle_switch.json &
app=$!
toggle=$(window 'toggle_switch\.json - Tolvane')
sleep 0.5
xdotool windowsize --sync "$toggle" $((lists_width + diagram_width)) 440
sleep 0.5
xdotool mousemove --window "$toggle" $((lists_width + 204)) 48 click 1   # the panel's system list
sleep 0.6
xdotool type --delay 20 T
xdotool key Return
capture "$toggle" diagram-toggle.png
mogrify -crop "${diagram_width}x440+${lists_width}+0" +repage "$docs/diagram-toggle.png"
