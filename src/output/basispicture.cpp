/*
 * Draws the blending functions of one curve as a chart of fixed size into a display list, and
 * supplies the pieces a handout sets around it: the chart's place on the sheet, the swatches of
 * the three parametrizations and a dashed control polygon. A caller can ask for the corner first
 * and then pass it to the drawing function, which pays for its samples out of the overlay budget,
 * tabulates the functions and maps parameter and value linearly into the box. Lines reach the list
 * through one small helper; the polygon's markers are added as shapes. Nothing is kept between
 * calls except what goes into the list and the budget.
 */
#include "output/basispicture.h"

#include <algorithm>
#include <cmath>

#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/clipbox.h"
#include "output/sheet.h"

namespace lom {

namespace {

constexpr double kGap = 0.7;     // between the drawing and the box, cm
constexpr double kMargin = 0.3;  // kept free along the sheet's edge
// The drawing frame about the origin, as the editor shows it.
constexpr double kSheetHalfWidth = kOriginLogicalX * kCmPerLogical;
constexpr double kSheetHalfHeight = kOriginLogicalY * kCmPerLogical;
constexpr double kTick = 0.2;
constexpr double kFunctionWidth = 0.03;
constexpr double kSwatchLength = 1.0;
constexpr double kSwatchStep = 0.35;
// Length of a dash and also of the gap after it, so the pattern repeats every 0.4 cm.
constexpr double kDash = 0.2;
const RgbColor kFrame(160, 160, 160);
const RgbColor kAxis(120, 120, 120);
const RgbColor kParameter(200, 40, 40);

// The list keeps its count apart from the vector, so it is set by hand once the points have been
// moved in.
void AddLine(DisplayList& list, std::vector<Vector2> points, RgbColor color, double width) {
    PointList2 line(0, color, width);
    line.points = std::move(points);
    line.count = static_cast<int>(line.points.size());
    list.AddPolyline(line);
}

// True when lo..hi stays kMargin inside a sheet that runs from -half to half along this axis; a
// NaN end fails the comparison and does not fit.
bool Fits(double lo, double hi, double half) {
    return lo >= -half + kMargin && hi <= half - kMargin;
}

}  // namespace

// HSV to RGB with fixed saturation and value. Function 1 of 3 has hue 120, so h = 2 and x = 0:
// green gets c and the others nothing, and adding m gives (41, 190, 41). The modulo brings an
// index of `count` or more round to the first hues again.
RgbColor BasisFunctionColor(int index, int count) {
    // Hue spread over the circle; saturation 200 and value 190 of 255.
    const int hue = count > 0 ? (index * 360 / std::max(count, 1)) % 360 : 0;
    const double v = 190.0 / 255.0, s = 200.0 / 255.0;
    const double c = v * s;
    const double h = hue / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // Lifts all three channels alike, so that the strongest one ends at v.
    const double m = v - c;
    const auto channel = [m](double u) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(u + m, 0.0, 1.0) * 255.0));
    };
    return {channel(r), channel(g), channel(b)};
}

// Tries the four sides in turn and takes the first with room. Below a drawing with yMin = -3 the
// corner lies at -3 - 0.7 - 4 = -7.7, which needs a half height of at least 8. The last resort
// ignores the drawing and may cover it.
Vector2 BasisPictureCorner(const BoundingBox& drawing) {
    const double w = kBasisPictureWidth, h = kBasisPictureHeight;
    if (drawing.Empty()) return {kSheetHalfWidth - kMargin - w, -kSheetHalfHeight + kMargin};
    // Lined up with the drawing's left edge, but shifted so that the box stays on the sheet; only
    // the other axis is then left to test.
    const double xLeft =
        std::clamp(drawing.xMin, -kSheetHalfWidth + kMargin, kSheetHalfWidth - kMargin - w);
    const double yLow =
        std::clamp(drawing.yMin, -kSheetHalfHeight + kMargin, kSheetHalfHeight - kMargin - h);
    const Vector2 below{xLeft, drawing.yMin - kGap - h};
    if (Fits(below.y, below.y + h, kSheetHalfHeight)) return below;
    const Vector2 right{drawing.xMax + kGap, yLow};
    if (Fits(right.x, right.x + w, kSheetHalfWidth)) return right;
    const Vector2 above{xLeft, drawing.yMax + kGap};
    if (Fits(above.y, above.y + h, kSheetHalfHeight)) return above;
    const Vector2 left{drawing.xMin - kGap - w, yLow};
    if (Fits(left.x, left.x + w, kSheetHalfWidth)) return left;
    return {kSheetHalfWidth - kMargin - w, -kSheetHalfHeight + kMargin};
}

bool AddBasisPicture(DisplayList& list, const Curve& curve, std::optional<double> at,
                     Vector2 corner) {
    // A fresh budget bounds this one picture only; a drawing with several overlays passes its
    // shared one instead.
    OverlayBudget budget;
    return AddBasisPicture(list, curve, at, corner, budget);
}

bool AddBasisPicture(DisplayList& list, const Curve& curve, std::optional<double> at,
                     Vector2 corner, OverlayBudget& budget) {
    // One line of samples a control point: fewer samples where they would not fit.
    const std::uint64_t functions =
        static_cast<std::uint64_t>(std::max(curve.controlPoints.count, 1));
    // Samples each function can have. With 20,000,000 points free, 100,000 control points still
    // get all 200; 150,000 get 133 each.
    const std::uint64_t fit = budget.points / functions;
    int samples = kBasisPictureSamples;
    if (fit < static_cast<std::uint64_t>(samples)) {
        // Set here by hand, because the reduced request below fits the budget and Take would not
        // report it.
        budget.limited = true;
        if (fit < 2) return false;
        samples = static_cast<int>(fit);
    }
    // Cannot fail: samples is at most fit, so the product never exceeds the free points.
    budget.Take(functions * static_cast<std::uint64_t>(samples));
    const BasisPlot plot = BasisPlotOf(curve, samples);
    if (plot.values.empty() || plot.t.size() < 2) return false;
    const double t0 = plot.t.front(), t1 = plot.t.back();
    // The plot's minimum is at most 0 and its maximum at least 1, so v1 - v0 is at least 1.1 and y
    // never divides by zero. For values within 0 to 1 the level 0 lies 4 * 0.05 / 1.1 = 0.18 cm
    // above the bottom.
    const double pad = 0.05 * (plot.maximum - plot.minimum);
    const double v0 = plot.minimum - pad, v1 = plot.maximum + pad;
    const double left = corner.x, right = corner.x + kBasisPictureWidth;
    const double bottom = corner.y, top = corner.y + kBasisPictureHeight;
    // The start of the range is at the left even when the parameter runs downwards, since both
    // differences then change sign.
    const auto x = [&](double t) {
        return t1 == t0 ? left : left + (t - t0) / (t1 - t0) * (right - left);
    };
    const auto y = [&](double v) { return bottom + (v - v0) / (v1 - v0) * (top - bottom); };

    AddLine(list, {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}},
            kFrame, 0.0);
    for (const double level : {0.0, 1.0})
        AddLine(list, {{left, y(level)}, {right, y(level)}}, kAxis, 0.0);
    for (const double knot : ParameterMarksOf(curve).knots)
        AddLine(list, {{x(knot), bottom}, {x(knot), bottom + kTick}}, kAxis, 0.0);
    const int count = static_cast<int>(plot.values.size());
    for (int i = 0; i < count; ++i) {
        std::vector<Vector2> points;
        points.reserve(plot.t.size());
        const std::vector<double>& row = plot.values[static_cast<std::size_t>(i)];
        // BasisPlotOf fills rows that start late with zeros, so each row is as long as plot.t and
        // j is valid in both.
        for (std::size_t j = 0; j < row.size(); ++j) points.push_back({x(plot.t[j]), y(row[j])});
        AddLine(list, std::move(points), BasisFunctionColor(i, count), kFunctionWidth);
    }
    if (at) {
        // std::clamp needs its bounds in rising order, which t0 and t1 lack on a falling range.
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        const double px = x(std::clamp(*at, lo, hi));
        AddLine(list, {{px, bottom}, {px, top}}, kParameter, 0.0);
    }
    return true;
}

void AddParametrizationSwatches(DisplayList& list, Vector2 topLeft) {
    double yAt = topLeft.y;
    for (const Parametrization p :
         {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal}) {
        AddLine(list, {{topLeft.x, yAt}, {topLeft.x + kSwatchLength, yAt}}, ParametrizationColor(p),
                0.05);
        yAt -= kSwatchStep;
    }
}

void AddDashedPolygon(DisplayList& list, const PointList3& points, RgbColor color,
                      double markerSize, const std::optional<ClipBox>& clip) {
    // By default the sheet and as much again on every side: the desk the editor shows
    // around it at the usual zooms.
    const double w = kSheet.xMax - kSheet.xMin, h = kSheet.yMax - kSheet.yMin;
    const ClipBox box =
        clip ? *clip : ClipBox{kSheet.xMin - w, kSheet.xMax + w, kSheet.yMin - h, kSheet.yMax + h};
    // Neighbouring points are joined; the polygon is not closed.
    for (int i = 0; i + 1 < points.count; ++i) {
        const Vector2 a = points.At(i).FromHomogeneous();
        const Vector2 b = points.At(i + 1).FromHomogeneous();
        const double length = (b - a).Length();
        // Written as a negation so that NaN is skipped too. Past this test ab has a nonzero
        // component, which the division in fraction relies on.
        if (!(length > 0.0) || !std::isfinite(length)) continue;
        // Dashes only where the segment crosses the box, counted from a as on the whole
        // segment, so that they stay put when the box moves.
        Vector2 p = a, q = b;
        if (!box.Clip(p, q)) continue;
        const Vector2 ab = b - a;
        // The position along the segment is read from its longer component, so a vertical or
        // horizontal segment never divides by zero.
        const bool alongX = std::fabs(ab.x) >= std::fabs(ab.y);
        const auto fraction = [&](Vector2 v) {
            return std::clamp(alongX ? (v.x - a.x) / ab.x : (v.y - a.y) / ab.y, 0.0, 1.0);
        };
        const double s0 = std::min(fraction(p), fraction(q));
        const double s1 = std::max(fraction(p), fraction(q));
        // Whole periods over the full segment, at least one. For 10 cm there are 25; if the box
        // keeps 0.5 to 0.59 of it, k runs from 12 to 14. Dash 12 ends at 0.5 and is dropped, while
        // 13 and 14 give 5.2 to 5.4 cm and 5.6 to 5.8 cm from a.
        const double dashes = std::max(1.0, std::ceil(length / (2.0 * kDash)));
        const double first = std::floor(s0 * dashes);
        // At s1 = 1 the floor gives `dashes` itself, one past the last index.
        const double last = std::min(dashes - 1.0, std::floor(s1 * dashes));
        for (double k = first; k <= last; ++k) {
            const double from = std::max(k / dashes, s0);
            const double to = std::min((k + 0.5) / dashes, s1);
            if (!(to > from)) continue;
            AddLine(list, {a + from * ab, a + to * ab}, color, 0.0);
        }
    }
    // Markers come from the points, not the segments, so a single point or coinciding neighbours
    // still show.
    for (int i = 0; i < points.count; ++i)
        list.AddShape(
            Marker(points.At(i).FromHomogeneous(), Circle, 1, color, RgbColor(White), markerSize));
}

}  // namespace lom
