#!/usr/bin/env bash
# Makes the Debian package from the existing build/ (no second build), unpacks
# it into a scratch root with dpkg -x and runs the installed programs there,
# from a working directory without pattern files, so they must find the
# installed ones. Needs a finished build (tools/prepare.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

fail() { echo "package check: $*" >&2; exit 1; }

rm -f build/tolvane_*.deb
(cd build && cpack -G DEB >cpack.log 2>&1) || { cat build/cpack.log >&2; fail "cpack failed"; }
packages=(build/tolvane_*.deb)
[ -f "${packages[0]}" ] || fail "cpack made no package"
package=${packages[0]}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
work=$scratch/work
mkdir -p "$root" "$work"
dpkg -x "$package" "$root"

bin=$root/usr/bin
share=$root/usr/share
patterns=$share/tolvane/pattern_files

# The files a desktop and a user rely on.
for f in "$bin/tolvane" "$share/applications/tolvane.desktop" \
         "$share/metainfo/org.tolvane.Tolvane.metainfo.xml" \
         "$share/icons/hicolor/scalable/apps/tolvane.svg" "$share/doc/tolvane/LICENSE"; do
  [ -e "$f" ] || fail "missing from the package: ${f#"$root"}"
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/tolvane.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon"
done
diff -r "$source_dir/pattern_files" "$patterns" >/dev/null \
  || fail "the installed pattern files differ from pattern_files/"
appstreamcli validate --no-net "$share/metainfo/org.tolvane.Tolvane.metainfo.xml" >/dev/null \
  || fail "appstreamcli refuses the metainfo file"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/tolvane.desktop" || fail "invalid desktop entry"
fi

# The program, started elsewhere, finds the installed pattern files.
version_text=$(cd "$work" && "$bin/tolvane" --version)
echo "$version_text" | grep -qx "tolvane [0-9.]*" || fail "tolvane --version said: $version_text"
echo "$version_text" | grep -qxF "Pattern files: $patterns" \
  || fail "the installed tolvane does not find its pattern files: $version_text"

# The command line, when the package holds it, generates the first example.
if [ -x "$bin/tolvane-cli" ]; then
  (cd "$work" && "$bin/tolvane-cli" --version) | grep -q "[0-9]" || fail "tolvane-cli --version"
  examples=("$source_dir"/examples/*.json)
  [ -f "${examples[0]}" ] || fail "no example model in examples/"
  (cd "$work" && "$bin/tolvane-cli" generate "${examples[0]}" --out "$scratch/out") \
    || fail "tolvane-cli generate ${examples[0]##*/} failed"
  find "$scratch/out" -name '*.vhd' | grep -q . || fail "tolvane-cli generate wrote no VHDL-AMS"
  [ ! -e "$work/pattern_files" ] || fail "tolvane-cli wrote into its working directory"
fi

echo "package check: ${package##*/} installs and runs"
