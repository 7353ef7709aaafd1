// The end of a drawing's curve as lomtool's options name it: "N:start" or "N:end".
#pragma once

#include <string>
#include <vector>

#include "analysis/continuity.h"
#include "curves/curve.h"

namespace lom::cli {

struct CurveEndOption {
    int curve = 0;
    CurveEnd end = CurveEnd::End;
};

// False with a one-line error naming `option` when `text` is no such end of `curves`.
bool ParseCurveEnd(const std::string& option, const std::string& text,
                   const std::vector<Curve>& curves, CurveEndOption& out, std::string& error);

}  // namespace lom::cli
