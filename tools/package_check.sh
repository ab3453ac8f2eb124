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
doc=$share/doc/tolvane
modules=("$root"/usr/lib/tolvane/tolvane_parts.so "$root"/usr/lib/*/tolvane/tolvane_parts.so)

# The files a desktop and a user rely on.
for f in "$bin/tolvane" "$share/applications/tolvane.desktop" \
         "$share/metainfo/org.tolvane.Tolvane.metainfo.xml" \
         "$share/icons/hicolor/scalable/apps/tolvane.svg" "$doc/LICENSE" "$doc/README.md"; do
  [ -e "$f" ] || fail "missing from the package: ${f#"$root"}"
done
# The documentation keeps the repository's layout, the example model with it.
for folder in docs examples; do
  diff -r "$source_dir/$folder" "$doc/$folder" >/dev/null \
    || fail "the installed $folder/ differs from the repository's"
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/tolvane.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon"
done
diff -r "$source_dir/pattern_files" "$patterns" >/dev/null \
  || fail "the installed pattern files differ from pattern_files/"
# Pedantic AppStream, with one hint left: the reverse-DNS id capitalises the
# program's name, as desktop ids commonly do, and desktops and software
# centres already know Tolvane by it.
appstream_hints=$(appstreamcli validate --pedantic --no-net \
  "$share/metainfo/org.tolvane.Tolvane.metainfo.xml" 2>&1) \
  || fail "appstreamcli refuses the metainfo file: $appstream_hints"
unexplained=$(echo "$appstream_hints" | grep -E '^[EWIP]: ' \
  | grep -v '^P: org\.tolvane\.Tolvane:[0-9]*: cid-contains-uppercase-letter ' || true)
[ -z "$unexplained" ] || fail "appstreamcli hints: $unexplained"
if command -v desktop-file-validate >/dev/null; then
  desktop_hints=$(desktop-file-validate "$share/applications/tolvane.desktop" 2>&1) \
    || fail "invalid desktop entry: $desktop_hints"
  [ -z "$desktop_hints" ] || fail "desktop-file-validate: $desktop_hints"
fi
# A file manager hands the model file over.
grep -qx 'Exec=tolvane %f' "$share/applications/tolvane.desktop" \
  || fail "the desktop entry does not pass the file it opens"

# The module holds libsbml, SUNDIALS, Qt Charts, ngspice and Graphviz; the program loads them
# with it on first use, not at start.
module=
for candidate in "${modules[@]}"; do
  [ -f "$candidate" ] && module=$candidate
done
[ -n "$module" ] || fail "the SBML and plot module is missing from the package"
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
program_needs=$(needed "$bin/tolvane")
module_needs=$(needed "$module")
for library in libsbml libsundials_cvode libQt6Charts libngspice libgvc; do
  ! grep -q "^$library" <<<"$program_needs" || fail "tolvane loads $library at start"
  grep -q "^$library" <<<"$module_needs" || fail "the module does not link $library"
done

# The program, started elsewhere, finds the installed pattern files.
version_text=$(cd "$work" && "$bin/tolvane" --version)
echo "$version_text" | grep -qx "tolvane [0-9.]*" || fail "tolvane --version said: $version_text"
echo "$version_text" | grep -qxF "Pattern files: $patterns" \
  || fail "the installed tolvane does not find its pattern files: $version_text"
echo "$version_text" | grep -qxF "SBML and plot module: $module" \
  || fail "the installed tolvane does not load its module: $version_text"
help_text=$(cd "$work" && "$bin/tolvane" --help)
echo "$help_text" | grep -q "^Usage: .*tolvane \[options\] \[FILE\]$" \
  || fail "tolvane --help gives no usage with FILE: $help_text"
echo "$help_text" | grep -q "tolvane FILE opens the model" \
  || fail "tolvane --help does not say what FILE does: $help_text"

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
