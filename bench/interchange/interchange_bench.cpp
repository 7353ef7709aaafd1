// SVG import time against file size, where it once grew with the square of the input:
//  - EntityPath/N: one path of N references to a 400-byte entity of moves (expanded where they
//    stand, up to 4 MiB of attribute text);
//  - EntityRefused/N: N references to a 20 kB entity, beyond the bound: refused;
//  - Attributes/N: N elements of 256 attributes each (the most an element may have);
//  - AttributesRefused/N: one element of N attributes, beyond the bound: refused by the scan
//    before parsing.
// Each against Parse/...: libxml2 reading the same bytes alone. Linear: time per byte stays
// flat as N grows (bytes_per_second).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdint>
#include <span>
#include <string>

#include "interchange/import.h"

namespace lom {
namespace {

const char* kRoot = "<svg xmlns='http://www.w3.org/2000/svg' width='10cm' height='10cm'>";

std::string EntityPath(int n, std::size_t entityBytes) {
    // Moves only: the time is the reading of the value, not the curves it makes.
    std::string entity = " M 1 0 M 0 0";
    while (entity.size() < entityBytes) entity += " M 1 0 M 0 0";
    std::string out = "<!DOCTYPE svg [<!ENTITY e '" + entity + "'>]>" + kRoot + "<path d='M0 0";
    for (int i = 0; i < n; ++i) out += "&e;";
    return out + " L 1 1'/></svg>";
}

std::string Attributes(int elements, int each) {
    std::string out = kRoot;
    for (int e = 0; e < elements; ++e) {
        out += "<path d='M0 0 L1 1'";
        for (int i = 0; i < each - 1; ++i) out += " a" + std::to_string(i) + "='1'";
        out += "/>";
    }
    return out + "</svg>";
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void Import(benchmark::State& state, const std::string& text, bool expectOk) {
    for (auto _ : state) {
        ImportResult r = ImportSvg(Bytes(text));
        if (r.ok != expectOk) state.SkipWithError(r.ok ? "imported" : r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1000.0;
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(
            text.data(), static_cast<int>(text.size()), nullptr, nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1000.0;
}

void BM_EntityPath(benchmark::State& s) {
    Import(s, EntityPath(static_cast<int>(s.range(0)), 400), true);
}
void BM_ParseEntityPath(benchmark::State& s) {
    Parse(s, EntityPath(static_cast<int>(s.range(0)), 400));
}
void BM_EntityRefused(benchmark::State& s) {
    Import(s, EntityPath(static_cast<int>(s.range(0)), 20000), false);
}
void BM_ParseEntityRefused(benchmark::State& s) {
    Parse(s, EntityPath(static_cast<int>(s.range(0)), 20000));
}
void BM_Attributes(benchmark::State& s) {
    Import(s, Attributes(static_cast<int>(s.range(0)), 256), true);
}
void BM_ParseAttributes(benchmark::State& s) {
    Parse(s, Attributes(static_cast<int>(s.range(0)), 256));
}
void BM_AttributesRefused(benchmark::State& s) {
    Import(s, Attributes(1, static_cast<int>(s.range(0))), false);
}

BENCHMARK(BM_EntityPath)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseEntityPath)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityRefused)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseEntityRefused)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Attributes)->RangeMultiplier(2)->Range(100, 800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAttributes)->RangeMultiplier(2)->Range(100, 800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributesRefused)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom

BENCHMARK_MAIN();
