// The JSON that lomtool's analyze and construct print: derivatives, curvature and arc
// length of curves, how their ends join, and the construction of one curve point. Written
// as it is made, through the writer of drawingjson/json.h.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "curves/curve.h"

namespace lom::cli {

struct AnalyzeOptions {
    std::optional<int> curve;    // only this curve (and the joins it takes part in)
    std::optional<int> samples;  // this many even steps (at least 2) instead of the drawn samples
};

// False when the stream failed.
bool WriteAnalyzeJson(std::ostream& out, const std::vector<Curve>& curves,
                      const AnalyzeOptions& options);

bool WriteConstructJson(std::ostream& out, const Curve& curve, int index, double t);

// The parameters analyze reports for a curve: those of the drawn samples, or `samples`
// (at least 2) even steps from tStart to tEnd, both included.
std::vector<double> AnalyzeParameters(const Curve& curve, std::optional<int> samples);

}  // namespace lom::cli
