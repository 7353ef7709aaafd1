#!/usr/bin/env bash
# Builds the drawing-file, SVG import and DXF import fuzzers with clang and runs each for a bounded time,
# seeded with the example drawings, SVG and DXF files. Any crash, hang, leak or sanitizer report ends the script non-zero and
# leaves the input that caused it in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=${LOM_JOBS:-$(nproc)}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DLOM_FUZZ=ON \
    -DLOM_WITH_QT=ON -DLOM_TESTS=OFF -DLOM_BENCH=OFF
cmake --build build-fuzz -j"$jobs" --target drawing_fuzzer svg_fuzzer dxf_fuzzer

corpus=build-fuzz/corpus
seeds=build-fuzz/seeds
mkdir -p "$corpus" "$seeds" "$corpus-svg" "$seeds-svg" "$corpus-dxf" "$seeds-dxf"
cp examples/*.lom "$seeds"/
cp examples/*.svg fuzz/seeds/svg/* "$seeds-svg"/
cp examples/*.dxf fuzz/seeds/dxf/* "$seeds-dxf"/

# Qt and the font libraries keep caches for the life of the process.
cat >build-fuzz/lsan.supp <<'SUPP'
leak:libfontconfig
leak:libQt6Gui
leak:libQt6Core
SUPP
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export LSAN_OPTIONS=suppressions=$PWD/build-fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
build-fuzz/fuzz/drawing_fuzzer \
    -max_total_time="${LOM_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 \
    "$corpus" "$seeds"
build-fuzz/fuzz/svg_fuzzer \
    -max_total_time="${LOM_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 -dict=fuzz/svg.dict \
    "$corpus-svg" "$seeds-svg"
build-fuzz/fuzz/dxf_fuzzer \
    -max_total_time="${LOM_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 \
    "$corpus-dxf" "$seeds-dxf"
