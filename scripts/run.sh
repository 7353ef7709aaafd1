#!/usr/bin/env bash
# Installs what is missing, builds the editor in build/ and starts it; arguments go to the
# editor (for example a drawing to open: scripts/run.sh examples/weights.lom).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "run.sh: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session (or over ssh -X), or set QT_QPA_PLATFORM=offscreen" >&2
    echo "to run it without a screen." >&2
    exit 1
fi

# The Wayland plugin lets the editor run natively in a Wayland session.
scripts/install-deps.sh qt6-wayland
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)" --target lom
exec build/src/app/lom "$@"
