// How close a student's drawing comes to a reference drawing: every reference curve paired
// with the student curve nearest to it (by the Hausdorff distance of the two curves), and
// per pair what differs in how the curves are built.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom {

// One way two paired curves are built differently, as the values of the student's and the
// reference's curve in plain text ("4", "chordal", "[0, 0.5, 1]").
struct CurveDifference {
    std::string field;  // "kind", "order", "points", "weights", "knots", "parameters",
                        // "parametrization", "start join", "end join"
    std::string student;
    std::string reference;
};

struct CurvePairing {
    int reference = 0;
    std::optional<int> student;  // empty when no student curve is left for it
    // The Hausdorff distance between the two curves (cm), infinite when one of them has no
    // finite point; and the parameter of the reference curve where it is reached (or the
    // reference point nearest to where the student curve strays furthest).
    double distance = 0.0;
    double referenceT = 0.0;
    bool within = false;     // distance <= tolerance
    bool sameBuild = false;  // the same kind and order
    std::vector<CurveDifference> differences;
};

struct DrawingCheck {
    double tolerance = 0.0;
    std::vector<CurvePairing> pairings;   // one per reference curve, in its order
    std::vector<int> extraStudentCurves;  // student curves paired with no reference curve
    // Every reference curve has a partner within the tolerance of the same kind and order.
    bool passed = false;
};

// The default tolerance of the check, in centimetres.
inline constexpr double kDefaultCheckTolerance = 0.01;

// The Hausdorff distance between two curves over dense samples, refined on the curves
// themselves, and the reference parameter where it is reached.
struct CurveDistance {
    double distance = 0.0;
    double referenceT = 0.0;
};
CurveDistance HausdorffDistance(const Curve& student, const Curve& reference);

// Pairs greedily, nearest pairs first, each student curve used once.
DrawingCheck CheckDrawing(const std::vector<Curve>& student, const std::vector<Curve>& reference,
                          double tolerance);

}  // namespace lom
