// How a curve is built and shown: its kind, sampling, parametrization, order, shape, control
// polygon and pen. Files may hold values outside the named ones; the enums keep them as
// stored (the int underlying type holds any value), and each kind decides at compute time
// how it builds them.
#pragma once

#include "geometry/rgbcolor.h"

namespace lom {

enum class CurveKind : int {
    Interpolation = 1,
    Bezier = 2,
    BSpline = 3,
    Roeschel = 4,
    Taylor = 5,
    Hermite = 6,
    HermiteRoeschel = 7,
    Nurbs = 8,
};

enum class CurveShape : int { Ordinary = 0, BeginToEnd = 1, Closed = 2 };

enum class Parametrization : int { Uniform = 0, Chordal = 1, Centripetal = 2 };

// Kinds 5 to 7 are given by point groups (a point and its derivative vectors), the others by
// weighted control points.
constexpr bool HasPointGroups(CurveKind kind) {
    return kind == CurveKind::Taylor || kind == CurveKind::Hermite ||
           kind == CurveKind::HermiteRoeschel;
}

// The orders a NURBS curve (kind 8) may have: degree 1 to 29.
inline constexpr int kMinNurbsOrder = 2;
inline constexpr int kMaxNurbsOrder = 30;

struct CurveSettings {
    CurveKind kind = CurveKind::Interpolation;
    int sampleCount = 401;
    Parametrization parametrization = Parametrization::Uniform;
    int order = 4;
    CurveShape shape = CurveShape::BeginToEnd;
    bool showPolygon = true;
    RgbColor color{};
    double lineWidth = 0.05;

    bool operator==(const CurveSettings&) const = default;
};

}  // namespace lom
