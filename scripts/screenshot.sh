#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor with an example drawing, on a virtual X screen.
# Usage: scripts/screenshot.sh [drawing.lom] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

drawing=${1:-examples/gallery.lom}
output=${2:-docs/screenshot.png}

scripts/install-deps.sh xvfb xauth
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target lom

mkdir -p "$(dirname "$output")"
# A 96 dpi screen large enough for the whole 29 cm by 19.8 cm drawing frame.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x1000x24 -dpi 96" \
    build/src/app/lom --screenshot "$output" "$drawing"
echo "Saved $output"
