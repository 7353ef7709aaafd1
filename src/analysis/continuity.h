// How the end of one curve joins an end of another: G0 (the points meet), G1 (and the
// tangent directions agree), G2 (and so do the curvatures).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "curves/curve.h"

namespace lom {

enum class CurveEnd { Start, End };  // the curve at tStart or at tEnd

enum class Continuity { None, G0, G1, G2 };

// "G0", "G1", "G2", or "none".
const char* ContinuityName(Continuity grade);

// End points this close (0.01 mm) meet.
inline constexpr double kJoinDistance = 0.001;
// Tangent directions within this angle (radians) agree.
inline constexpr double kJoinAngle = 1e-6;
// Curvatures agree within this fraction of the larger one; below kFlatCurvature (a radius
// of 1e9 world units) a curvature counts as zero.
inline constexpr double kJoinCurvature = 1e-6;
inline constexpr double kFlatCurvature = 1e-9;

struct JoinReport {
    Continuity continuity = Continuity::None;
    double distance = 0.0;
    // Between the directions of travel through the join; empty where an end is degenerate.
    std::optional<double> angle;
    // Curvatures along the direction of travel from the first curve into the second.
    std::optional<double> firstCurvature;
    std::optional<double> secondCurvature;
};

// The join of `first` at `firstEnd` to `second` at `secondEnd`, travelled from the first
// curve into the second (a curve met at its end is run backwards, which turns its
// curvature's sign).
JoinReport AnalyzeJoin(const Curve& first, CurveEnd firstEnd, const Curve& second,
                       CurveEnd secondEnd);

struct Join {
    int first = 0;  // index in the drawing, first < second
    CurveEnd firstEnd = CurveEnd::End;
    int second = 0;
    CurveEnd secondEnd = CurveEnd::Start;
    JoinReport report;
};

// Joins are found through a grid of the end points (cells of kJoinDistance): an end is
// compared with the ends in its cell and the eight around it, at most kMaxComparedPerEnd of
// them (in the order of the drawing), and at most kMaxJoinsPerEnd joins of each end are
// listed, so that the work and the list grow with the number of curves, not with its
// square, even where thousands of ends meet in one point.
inline constexpr int kMaxComparedPerEnd = 64;
inline constexpr int kMaxJoinsPerEnd = 4;

struct JoinSearch {
    // Ordered by the first curve, then the second, then the ends (start before end).
    std::vector<Join> joins;
    // Pairs of ends found to meet but not listed (an end had kMaxJoinsPerEnd joins listed).
    std::uint64_t unlisted = 0;
    // Ends within an end's cells that it was not compared with (it had been compared with
    // kMaxComparedPerEnd); some of them may meet it.
    std::uint64_t uncompared = 0;
};

// The joins of the drawing's curves, or with `only`, the joins of that curve's two ends
// alone (the others' ends are located, not compared with one another).
JoinSearch SearchJoins(const std::vector<Curve>& curves, std::optional<int> only = {});

// SearchJoins(curves).joins.
std::vector<Join> FindJoins(const std::vector<Curve>& curves);

}  // namespace lom
