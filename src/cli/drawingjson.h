// The JSON forms of a drawing that lomtool reads and writes: the stored records field for
// field (dump and build), the sampled curves (sample) and the one-line summaries (info).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/drawingfile.h"

namespace lom {

// Every field of every record, with the file's own names; BuildRecords reads it back to
// the same records.
std::string DumpRecordsJson(const std::vector<DrawingRecord>& records);

struct RecordsFromJsonResult {
    bool ok = false;
    std::string error;  // with the line and column of the offending value
    std::vector<DrawingRecord> records;
};

// Reads the dump format. Settings left out take the values the editor gives a new curve;
// the result is checked exactly as the file reader would check it.
RecordsFromJsonResult RecordsFromJson(std::string_view text);

// Per curve: kind, parameter range, where the control-point markers are drawn and the
// polyline the display list draws. A non-finite coordinate is written as null.
std::string SampleJson(const std::vector<Curve>& curves);

// One line per curve.
std::string InfoText(const std::vector<Curve>& curves);

}  // namespace lom
