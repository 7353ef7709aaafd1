#!/usr/bin/env bash
# Sets up a fresh machine, builds everything in build/ and runs every test headless: CTest,
# then the Python module's tests with pytest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_WERROR=ON
cmake --build build -j"$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$jobs"

# The distribution's interpreter, which the module is built for (src/python/CMakeLists.txt).
python=/usr/bin/python3
if ! compgen -G "build/python/lom.*.so" >/dev/null; then
    echo "test.sh: the Python module was not built (see the CMake output for what is missing)" >&2
    exit 1
fi
status=0
LOM_BUILD_DIR=build "$python" -m pytest tests/python -q -p no:cacheprovider || status=$?
# pytest says 5 when it found no tests: that is a failure too.
if [[ $status -eq 5 ]]; then
    echo "test.sh: pytest found no tests in tests/python" >&2
fi
exit $status
