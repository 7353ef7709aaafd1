#!/usr/bin/env bash
# Makes docs/construction.png (a rational Bezier curve's de Casteljau construction at
# t = 0.4 with the basis picture below it) and docs/conversion.png (a Bezier curve raised
# in degree, the old polygon dashed) with lomtool export, from drawings written here.
# Usage: scripts/construction-picture.sh [output-folder]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs}

scripts/install-deps.sh imagemagick
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target lomtool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lomtool=build/src/cli/lomtool
mkdir -p "$out"

# Control points are [w, w*x, w*y]: the second point has weight 2.
cat >"$work/rational.json" <<'JSON'
{"curves": [
  {"kind": 2, "color": [200, 0, 0], "lineWidth": 0.06,
   "controlPoints": [[1, -5, -2], [2, -8, 12], [1, 3, 5], [1, 5, -2]]}
]}
JSON
cat >"$work/raise.json" <<'JSON'
{"curves": [
  {"kind": 2, "color": [0, 0, 200], "lineWidth": 0.06,
   "controlPoints": [[1, -5, -3], [1, -3, 4], [1, 3, 4], [1, 5, -3]]}
]}
JSON

# The page is A4 at 150 dpi; the pictures keep the part with something on it.
picture() {
    local json=$1 name=$2
    shift 2
    "$lomtool" build "$work/$json.json" "$work/$json.lom"
    "$lomtool" export "$work/$json.lom" "$work/$name.png" --dpi 150 "$@"
    convert "$work/$name.png" -trim +repage -bordercolor white -border 24 "$out/$name.png"
    echo "Saved $out/$name.png"
}

picture rational construction --construction 0:0.4 --basis 0:0.4
picture raise conversion --raise 0
