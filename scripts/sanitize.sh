#!/usr/bin/env bash
# The tests of every library and of lomtool under AddressSanitizer and
# UndefinedBehaviorSanitizer (the editor's own Qt shell aside), then lomtool run by hand over
# the example drawings and over damaged files: every good run exits 0 without a word on
# standard error, every damaged one exits 1 with one line, and no sanitizer speaks.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=${LOM_JOBS:-$(nproc)}
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOM_WERROR=ON \
    -DLOM_WITH_QT=ON -DLOM_BENCH=OFF -DLOM_SANITIZE=ON
# Every test binary but the editor shell's, and lomtool with its example drawings.
mapfile -t targets < <(cmake --build "$build" --target help |
    sed -nE 's/^([A-Za-z0-9_]+_tests): .*/\1/p' | grep -vx 'app_tests')
targets+=(lomtool lom_examples)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# Qt and the font libraries keep caches for the life of the process.
cat >"$build/lsan.supp" <<'SUPP'
leak:libfontconfig
leak:libQt6Gui
leak:libQt6Core
SUPP
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/$build/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
for dir in "$build"/tests/*/; do
    [[ $(basename "$dir") == app ]] && continue
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done

# ---- lomtool by hand.
tool=$PWD/$build/src/cli/lomtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "sanitize: $*" >&2
    failures=$((failures + 1))
}
# good ARGS...: exit 0 and nothing on standard error.
good() {
    local status=0
    "$tool" "$@" >"$work/out" 2>"$work/err" || status=$?
    [[ $status -eq 0 && ! -s $work/err ]] || fail "lomtool $* exited $status: $(head -c 2000 "$work/err")"
}
# bad ARGS...: exit 1 and exactly one line on standard error.
bad() {
    local status=0
    "$tool" "$@" >"$work/out" 2>"$work/err" || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    [[ $status -eq 1 && $lines -eq 1 ]] ||
        fail "lomtool $* exited $status with $lines lines: $(head -c 2000 "$work/err")"
}

for drawing in examples/*.lom; do
    name=$(basename "$drawing" .lom)
    good info "$drawing"
    good sample "$drawing"
    good dump "$drawing"
    cp "$work/out" "$work/$name.json"
    good build "$work/$name.json" "$work/$name.lom"
    cmp -s "$drawing" "$work/$name.lom" || fail "dump and build changed $drawing"
    for format in eps svg pdf png dxf; do good export "$drawing" "$work/$name.$format"; done
    good export "$drawing" "$work/$name-small.png" --dpi 20
    good import "$work/$name.dxf" "$work/$name-dxf.lom"
done
good import examples/interchange.dxf "$work/interchange.lom"

# Damaged drawings, made from the examples: a 47-byte header per record with lastIndex
# at byte 0, kind at 8 and sampleCount at 21; the first coordinate follows at 47.
patch() { printf "$3" | dd of="$work/$2" bs=1 seek="$1" conv=notrunc status=none; }
damaged() {
    cp "examples/$1.lom" "$work/$2"
    patch "$3" "$2" "$4"
}
head -c 100 examples/hermite.lom >"$work/cut.lom"
damaged weights kind.lom 8 '\x09\x00\x00\x00'
damaged weights samples.lom 21 '\x01\x00\x00\x00'
damaged weights nan.lom 47 '\x00\x00\x00\x00\x00\x00\xf8\x7f'
damaged weights count.lom 0 '\xff\xff\xff\x7f'
damaged hermite groups.lom 47 '\xff\xff\xff\x7f'
cp "$work/cut.lom" "$work/"$'odd\nname\e[1m.lom'
printf '{"curves": [\n  {"kind": 2 "controlPoints": []}]}' >"$work/syntax.json"
printf '{"curves": [{"kind": 1, "lineWidth": 1e999, "controlPoints": [[1, 0, 0]]}]}' \
    >"$work/overflow.json"
printf '{"curves": [{"kind": 7, "groupPoints": [[0, 0]], "groupSizes": [1]}]}' >"$work/refused.json"
printf '%0.s[' {1..200} >"$work/deep.json"
printf '{"curves": [{"kind": 2, "controlPoints": [[1, 0, 0]], "comment": "\xff"}]}' \
    >"$work/utf8.json"
mkdir "$work/folder.lom"
# Damaged DXF files: cut short, a group code that is no number, counts that lie (a spline's
# knots, a polyline's vertices), a number that is none, a weight of 0, a bulge before the
# first vertex, an arc without radius, binary DXF.
head -c 300 examples/interchange.dxf >"$work/cut.dxf"
dxf() { printf '0\nSECTION\n2\nENTITIES\n%b0\nENDSEC\n0\nEOF\n' "$2" >"$work/$1.dxf"; }
dxf code '0\nLINE\n1x\n0\n'
dxf knots '0\nSPLINE\n71\n1\n72\n2000000000\n40\n0\n40\n0\n40\n1\n40\n1\n73\n2\n10\n0\n20\n0\n10\n1\n20\n1\n'
dxf vertices '0\nLWPOLYLINE\n90\n1000000000\n10\n0\n20\n0\n10\n1\n20\n1\n'
dxf nan '0\nLINE\n10\nnan\n20\n0\n11\n1\n21\n1\n'
dxf weight '0\nSPLINE\n71\n1\n72\n4\n40\n0\n40\n0\n40\n1\n40\n1\n73\n2\n10\n0\n20\n0\n41\n0\n10\n1\n20\n1\n41\n1\n'
dxf bulge '0\nLWPOLYLINE\n90\n2\n42\n1\n10\n0\n20\n0\n10\n1\n20\n1\n'
dxf radius '0\nARC\n10\n0\n20\n0\n40\n0\n'
printf 'Some Binary DXF\r\n\x1a\x00rest' >"$work/binary.dxf"

for file in cut kind samples nan count groups folder missing $'odd\nname\e[1m'; do
    for command in info sample dump; do bad "$command" "$work/$file.lom"; done
    bad export "$work/$file.lom" "$work/never.svg"
    bad export "$work/$file.lom" "$work/never.pdf"
done
for file in syntax overflow refused deep utf8 missing; do
    bad build "$work/$file.json" "$work/never.lom"
done
for file in cut code knots vertices nan weight bulge radius binary missing; do
    bad import "$work/$file.dxf" "$work/never.lom"
done
bad import examples/weights.lom "$work/never.lom"
bad build examples/weights.json "$work/no/such/folder/x.lom"
bad export examples/weights.lom "$work/no/such/folder/x.png"
bad export examples/weights.lom "$work/x.gif"
bad frobnicate
ls "$work"/never.* 2>/dev/null && fail "a failed run left a file behind"

if [[ $failures -gt 0 ]]; then
    echo "sanitize: $failures lomtool runs went wrong" >&2
    exit 1
fi
echo "sanitize: lomtool ran clean over the examples and the damaged files"
