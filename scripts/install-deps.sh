#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, only those
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
    libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsisl-dev nlohmann-json3-dev libgsl-dev libeigen3-dev libgif-dev
    libxml2-dev zlib1g-dev libdxflib-dev
    ghostscript librsvg2-bin poppler-utils
    clang libclang-rt-14-dev clang-format
    pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
