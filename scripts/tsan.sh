#!/usr/bin/env bash
# The view's and the editor's tests under ThreadSanitizer: the picture renderer, the long
# work, the canvas and every other worker thread, with no report. Qt and the font libraries
# are not built with the sanitizer; tsan.supp names what of theirs it cannot see through.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=${LOM_JOBS:-$(nproc)}
build=build-tsan
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_WERROR=ON \
    -DLOM_WITH_QT=ON -DLOM_BENCH=OFF -DLOM_TSAN=ON "${launcher[@]}"
cmake --build "$build" -j"$jobs" --target view_tests app_tests
built=$SECONDS

# The print dialogs ask the printing system through a child process: the sanitizer must let
# the forked child start threads.
export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
# Only the two test programs are built: the folders' other programs (the randomised view
# tests) stand as placeholders, left out. So is the one test that fills a drawing to its
# sample limit: 3 GB on one thread, several times that under the sanitizer.
skip='_NOT_BUILT$|^EditPathView\.ARefusedEditIsNotToldAndKeepsTheDrawing$'
for dir in view app; do
    ctest --test-dir "$build/tests/$dir" --output-on-failure -j"$jobs" -E "$skip"
done
echo "tsan: built in $((built - start)) s, tests ran in $((SECONDS - built)) s"
