// Builds drawing-file bytes field by field for the reader tests, and reads fields back
// at byte offsets for the layout tests.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "curves/curvesettings.h"

namespace lom::test {

// Each call appends to `bytes` and returns the object, so the order of a chain of calls is the
// order of the fields in the file. Nothing is checked, which lets a test write invalid records
// too.
class RecordBytes {
  public:
    // Least significant byte first, whatever the host's byte order: 401 is 0x191 and becomes 91 01
    // 00 00. The shifts work on the unsigned value, so -1 becomes four bytes FF.
    RecordBytes& I32(std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    RecordBytes& I32(CurveKind kind) { return I32(static_cast<std::int32_t>(kind)); }
    RecordBytes& U8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // The bit pattern, low byte first, so the value survives exactly: 1.0 becomes six zero bytes,
    // then F0 3F.
    RecordBytes& F64(double value) {
        const auto v = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    RecordBytes& Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return U8(r).U8(g).U8(b); }
    // The eleven fields every record begins with; style values fixed, the rest given.
    RecordBytes& Header(std::int32_t lastIndex, std::int32_t kind, std::int32_t order = 4,
                        std::int32_t shape = 1, std::int32_t parametrization = 0,
                        std::uint8_t showPolygon = 1, std::int32_t sampleCount = 401) {
        // The file has the order before the kind, while the parameters name the kind first. The
        // sizes are 20 + 5 + 11 + 11 = 47 bytes.
        I32(lastIndex).I32(order).I32(kind).I32(shape).I32(parametrization);
        U8(showPolygon).I32(sampleCount);
        Rgb(10, 20, 30).F64(0.05);
        return Rgb(40, 50, 60).F64(0.025);
    }
    RecordBytes& Header(std::int32_t lastIndex, CurveKind kind, std::int32_t order = 4,
                        std::int32_t shape = 1, std::int32_t parametrization = 0,
                        std::uint8_t showPolygon = 1, std::int32_t sampleCount = 401) {
        return Header(lastIndex, static_cast<std::int32_t>(kind), order, shape, parametrization,
                      showPolygon, sampleCount);
    }
    // `more` must be a vector other than `bytes`, as insert may not read from the vector it grows.
    RecordBytes& Append(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

// Undoes I32 by starting at the highest byte: 91 01 00 00 gives 0, 0, 1, then 0x191 = 401. Reading
// past the end throws std::out_of_range from at().
inline std::int32_t Int32At(const std::vector<std::uint8_t>& b, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(offset + static_cast<std::size_t>(i));
    return static_cast<std::int32_t>(v);
}

// Undoes F64 bit for bit, with the same bounds check as Int32At.
inline double DoubleAt(const std::vector<std::uint8_t>& b, std::size_t offset) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b.at(offset + static_cast<std::size_t>(i));
    return std::bit_cast<double>(v);
}

}  // namespace lom::test
