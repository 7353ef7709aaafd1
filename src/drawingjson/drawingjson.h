// The JSON forms of a drawing that lomtool reads and writes: the stored records field for
// field (dump and build), the sampled curves (sample) and the one-line summaries (info).
// Standard library and nlohmann-json only, so that every tool and the fuzzer can use it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/drawingfile.h"

namespace lom {

// Every field of every record, with the file's own names; RecordsFromJson reads it back
// to the same records. False when the stream failed.
bool WriteRecordsJson(std::ostream& out, const std::vector<DrawingRecord>& records);
std::string DumpRecordsJson(const std::vector<DrawingRecord>& records);

// The error names the line and column of the offending value.
using RecordsFromJsonResult = Result<std::vector<DrawingRecord>>;

// Reads the dump format. Settings left out take the values the editor gives a new curve;
// the result is checked exactly as the file reader would check it.
RecordsFromJsonResult RecordsFromJson(std::string_view text);

// Per curve: kind, parameter range, where the control-point markers are drawn and the
// polyline the display list draws. A non-finite coordinate is written as null. The text
// goes to the stream as it is made, one curve's samples at a time; false when the stream
// failed (writing stops there).
bool WriteSampleJson(std::ostream& out, const std::vector<Curve>& curves);
std::string SampleJson(const std::vector<Curve>& curves);

// One line per curve, ending in a newline.
std::string InfoLine(std::size_t index, const Curve& curve);
std::string InfoText(const std::vector<Curve>& curves);

// The names info shows; "unknown" for a value without one.
const char* KindName(int kind);
const char* ShapeName(int shape);
const char* ParametrizationName(int parametrization);

}  // namespace lom
