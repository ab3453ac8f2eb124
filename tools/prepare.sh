#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages, only when missing) and
# builds Tolvane into build/. Used by start.sh and test.sh; extra package
# names given as arguments are installed too.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every package is named: Debian's -dev packages do not pull in what their
# CMake and pkg-config files need (Qt6Charts needs Qt6OpenGL, libsbml's
# pkg-config file needs libxml-2.0). librsvg2-bin draws the icon theme's
# bitmaps from the icon's drawing.
bash tools/install_packages.sh cmake g++ make pkg-config \
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6opengl6-dev qt6-charts-dev \
  libsundials-dev libsuitesparse-dev libsbml5-dev libxml2-dev libngspice0 libngspice0-dev ngspice \
  libgraphviz-dev graphviz qt6-svg-dev libeigen3-dev libopenmpi-dev openmpi-bin \
  fonts-dejavu-core librsvg2-bin "$@"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
