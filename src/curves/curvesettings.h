// How a curve is built and shown: its kind, sampling, parametrization, order, shape, control
// polygon and pen. Files may hold values outside the named ones; the enums keep them as
// stored (the int underlying type holds any value), and each kind decides at compute time
// how it builds them.
#pragma once

#include <iterator>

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

// One row per kind: what every layer says about it without computing anything. The
// operations of a kind live in one table per layer (compute and point in curves/curve.cpp,
// construction and basis in analysis/construction.cpp, pieces through analysis/forms.cpp),
// each indexed by these rows.
struct KindRow {
    CurveKind kind;
    const char* name;   // as lomtool and the JSON forms name it
    const char* label;  // as the menus and panels name it
    // The fewest points (control points; for kinds 5 to 7 groups) a curve keeps: point
    // entry makes no curve of fewer than two points, a Hermite Roeschel curve blends at
    // least two groups.
    int minimumPoints;
    // Given by point groups (a point and its derivative vectors), not by weighted control
    // points.
    bool pointGroups;
};

inline constexpr KindRow kKindRows[] = {
    {CurveKind::Interpolation, "Interpolation", "Interpolation", 2, false},
    {CurveKind::Bezier, "Bezier", "Bezier", 2, false},
    {CurveKind::BSpline, "BSpline", "B-spline", 2, false},
    {CurveKind::Roeschel, "Roeschel", "Roeschel", 2, false},
    {CurveKind::Taylor, "Taylor", "Taylor", 1, true},
    {CurveKind::Hermite, "Hermite", "Hermite", 1, true},
    {CurveKind::HermiteRoeschel, "HermiteRoeschel", "Hermite Roeschel", 2, true},
    {CurveKind::Nurbs, "Nurbs", "NURBS", 2, false},
};

inline constexpr int kKindCount = static_cast<int>(std::size(kKindRows));

// The row of a kind, null for a value without one (kept as stored, drawn as the origin).
constexpr const KindRow* KindRowOf(CurveKind kind) {
    // Compared before the subtraction: a stored kind may be any int, INT_MIN too.
    const int k = static_cast<int>(kind);
    return k >= 1 && k <= kKindCount ? &kKindRows[k - 1] : nullptr;
}

constexpr bool IsKnownKind(CurveKind kind) {
    return KindRowOf(kind) != nullptr;
}

constexpr bool HasPointGroups(CurveKind kind) {
    const KindRow* row = KindRowOf(kind);
    return row != nullptr && row->pointGroups;
}

// The orders a NURBS curve (kind 8) may have: degree 1 to 29.
inline constexpr int kMinNurbsOrder = 2;
inline constexpr int kMaxNurbsOrder = 30;

static_assert(
    [] {
        for (int i = 0; i < kKindCount; ++i) {
            if (static_cast<int>(kKindRows[i].kind) != i + 1) return false;
        }
        return true;
    }(),
    "the rows are in the order of the kinds");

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
