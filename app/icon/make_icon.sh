#!/usr/bin/env bash
# Draws quarvel.ico from quarvel.svg with ImageMagick, in the sizes a
# desktop asks for. Run it again after editing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/convert -background none quarvel.svg -define icon:auto-resize=256,64,48,32,16 quarvel.ico
