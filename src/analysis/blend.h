// Curves that join curve ends smoothly: a Bezier blend from the end of one curve to the end
// of another with G1 (cubic), G2 (quintic) or G3 (septic) continuity at both joins, and the
// match of one Bezier curve's end to another curve's end (G0, G1 or G2) that keeps its other
// end. The ends' tangents, curvatures and curvature slopes come from the curves' exact
// Bezier pieces, so they hold for every kind.
#pragma once

#include <optional>
#include <string>

#include "analysis/continuity.h"
#include "curves/curve.h"
#include "text/result.h"

namespace lom {

// G0 to G3: how many of position, tangent, curvature and curvature slope two ends share.
int JoinGrade(const Curve& first, CurveEnd firstEnd, const Curve& second, CurveEnd secondEnd);
// "G0" .. "G3", or "none" for -1.
std::string GradeName(int grade);

struct BlendOptions {
    int continuity = 2;  // 1, 2 or 3
    // The lengths (cm) of the blend's first and last control-polygon legs; by default a
    // third of the distance between the ends.
    std::optional<double> startBulge = std::nullopt;
    std::optional<double> endBulge = std::nullopt;
};

struct BlendResult {
    Curve curve;  // kind 2, from `from`'s end to `to`'s end
    double startBulge = 0.0;
    double endBulge = 0.0;
    int startGrade = -1;  // the grades reached, by JoinGrade
    int endGrade = -1;
    // What the blend cannot keep (an end without a tangent), or empty.
    std::string note;
};

// The blend, or why there is none (the ends coincide, a bulge that is not above 0, a
// curve without exact pieces). `style` gives its colour, width, samples and polygon.
Result<BlendResult> BlendEnds(const Curve& from, CurveEnd fromEnd, const Curve& to, CurveEnd toEnd,
                              const BlendOptions& options, const CurveSettings& style);

// `curve` (a Bezier curve) with its `end` moved onto `target`'s `targetEnd` and its last
// control points set so that the join reaches `continuity` (0, 1 or 2); its other end stays.
Result<Curve> MatchEnd(const Curve& curve, CurveEnd end, const Curve& target, CurveEnd targetEnd,
                       int continuity);

}  // namespace lom
