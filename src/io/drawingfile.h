// The drawing file: headerless little-endian records, one per curve. Reading never
// touches the caller's drawing: a file is parsed into a fresh list that is handed over
// only when the whole file is good. Writing replaces the target only after every byte
// reached the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "files/atomicfile.h"
#include "text/result.h"

namespace lom {

struct DrawingReadResult {
    bool ok = false;
    // The file could not be opened at all (as opposed to a damaged file).
    bool cannotOpen = false;
    std::string error;  // names the record and the problem when !ok
    std::vector<Curve> curves;
};

// Refuses drawings beyond the limits of io/drawinglimits.h. Messages are one line; the
// reader's name the file with QuotedPath. Running out of memory is one of them.
DrawingReadResult ParseDrawing(std::span<const std::uint8_t> bytes);
// Only regular files of up to kMaxDrawingFileBytes are read; anything else is refused
// before a byte is read (cannotOpen).
DrawingReadResult ReadDrawingFile(const std::string& path);

std::vector<std::uint8_t> SerializeDrawing(const std::vector<Curve>& curves);
WriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves);

// ---- Records as stored -------------------------------------------------------------
//
// A record holds every field of the file as it is stored, without going through the curve
// model, so that tools can show and rebuild a file byte for byte. The counts of the file
// (lastIndex, lastGroupIndex) are the sizes of the lists less one.

// Largest sample count a file may ask for; with the smallest of 2 it bounds the work of
// drawing one curve.
inline constexpr std::int32_t kMaxSampleCount = 100000;

struct DrawingRecord {
    std::int32_t order = 4;
    std::int32_t kind = static_cast<std::int32_t>(CurveKind::Interpolation);
    std::int32_t shape = static_cast<std::int32_t>(CurveShape::BeginToEnd);
    std::int32_t parametrization = static_cast<std::int32_t>(Parametrization::Uniform);
    std::uint8_t showPolygon = 1;  // any value but 0 means shown
    std::int32_t sampleCount = 401;
    RgbColor color;
    double lineWidth = 0.05;
    RgbColor pointListColor;
    double pointListLineWidth = 0.025;
    double t0 = 0.0;                       // kind 5 only
    std::vector<Vector3> controlPoints;    // kinds 1 to 4 and 8: (w, w*X, w*Y)
    std::vector<Vector2> groupPoints;      // kinds 5 to 7
    std::vector<double> nodes;             // kind 6 only
    std::vector<std::int32_t> groupSizes;  // kinds 6 and 7
    std::vector<double> knots;             // kind 8: lastIndex + order + 1 values

    // Number of points the record stores (lastIndex + 1).
    std::size_t PointCount() const;

    // The one conversion between the stored settings and the curve model's: every stored
    // value is kept, except that showPolygon becomes 0 or 1.
    CurveKind Kind() const { return static_cast<CurveKind>(kind); }
    CurveSettings Settings() const;
    void SetSettings(const CurveSettings& settings);
};

using DrawingRecordsResult = Result<std::vector<DrawingRecord>>;

// Splits a file into records and checks every value the curve model relies on; the
// messages are those of ParseDrawing.
DrawingRecordsResult ParseDrawingRecords(std::span<const std::uint8_t> bytes);
// The bytes of the records, in order. The records are written as they are: to get a file
// that reads back, check them with ParseDrawingRecords on the result.
std::vector<std::uint8_t> SerializeRecords(const std::vector<DrawingRecord>& records);

// The stored data of a curve (the caller passes a fresh copy made with Assign).
DrawingRecord RecordFromCurve(const Curve& curve);
// Builds the curve through the constructor of its kind. The record must have passed
// ParseDrawingRecords' checks.
Curve CurveFromRecord(const DrawingRecord& record);

// ---- Writing a file safely ---------------------------------------------------------

// Writes `bytes` to a fresh file in the target's folder, flushes it to the disk and only
// then renames it over `path`. On any failure the old file is untouched and no temporary
// file is left behind.
// Messages name the file with QuotedPath.
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const WriteChunkFunction& writeChunk = {});
// The same with every call of the save replaceable (see files/filefaults.h).
WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const FileCalls& calls);

}  // namespace lom
