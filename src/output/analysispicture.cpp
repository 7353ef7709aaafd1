/*
 * Draws the analysis overlays of curves into a display list: curvature combs, osculating circles,
 * continuity labels, the construction of a curve point and the curve under other parametrizations.
 * Combs, circles and constructions are charged to a shared OverlayBudget before their points are
 * made, so what is drawn first leaves less for what follows. When the budget runs short a comb
 * loses teeth, a circle is left out and a construction shrinks to its point and tangent. Overloads
 * without a budget argument start a fresh one for that call alone. Continuity labels and
 * parametrizations are not charged.
 */
#include "output/analysispicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

#include "analysis/construction.h"
#include "analysis/continuity.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "geometry/marker.h"
#include "output/analysisplots.h"

namespace lom {

namespace {

constexpr double kThin = 0.0;  // the thinnest pen
constexpr double kLine = 0.02;
constexpr double kEmphasis = 0.05;
constexpr int kCircleSegments = 180;
// Steps, not points: an interpolant gets 65 points, which ConstructionPoints counts as
// kInterpolantSamples + 1.
constexpr int kInterpolantSamples = 64;

void AddLine(DisplayList& list, std::vector<Vector2> points, RgbColor color, double width) {
    PointList2 line(0, color, width);
    line.points = std::move(points);
    // The count is kept apart from the vector, so it must be set after the points have been moved
    // in.
    line.count = static_cast<int>(line.points.size());
    list.AddPolyline(line);
}

void AddDot(DisplayList& list, Vector2 at, int shape, RgbColor outline, RgbColor fill) {
    list.AddShape(Marker(at, shape, 1, outline, fill));
}

double ParameterOf(const Curve& curve, int i, int count) {
    // Returning tEnd itself keeps rounding from putting the last parameter slightly past the end
    // of the curve. With count 4 over 0 to 3 the parameters are 0, 1, 2 and 3.
    if (i == count - 1) return curve.tEnd;
    return curve.tStart + (curve.tEnd - curve.tStart) * i / (count - 1);
}

}  // namespace

// Moves each channel the given share of its way to 255: a channel of 100 with amount 0.6 becomes
// 100 + 0.6 * 155 = 193. Clamping the amount keeps the result within a byte.
RgbColor Lighter(RgbColor color, double amount) {
    const double a = std::clamp(amount, 0.0, 1.0);
    const auto channel = [a](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c + a * (255.0 - c)));
    };
    return {channel(color.red), channel(color.green), channel(color.blue)};
}

// ---- Curvature comb --------------------------------------------------------------------

bool OverlayBudget::Take(std::uint64_t wanted) {
    // All or nothing: a refused request takes no points, so a smaller one may still succeed
    // afterwards. The limited flag is not cleared here, so it also tells of earlier refusals.
    if (wanted > points) {
        limited = true;
        return false;
    }
    points -= wanted;
    return true;
}

// Works in two passes, because the automatic scale depends on the largest curvature of all teeth.
// The first pass stores the geometry so that the second need not evaluate the curve again.
Comb CurvatureComb(const Curve& curve, const CombSettings& settings) {
    const int count = std::clamp(settings.teeth, 2, kMaxCombTeeth);
    const CurveDifferential differential(curve);
    std::vector<CurveGeometry> geometry;
    geometry.reserve(static_cast<std::size_t>(count));
    double largest = 0.0;
    for (int i = 0; i < count; ++i) {
        geometry.push_back(differential.At(ParameterOf(curve, i, count)));
        if (geometry.back().curvature)
            largest = std::max(largest, std::fabs(*geometry.back().curvature));
    }
    Comb comb;
    if (settings.scale) {
        comb.scale = *settings.scale;
    } else {
        // The tooth at the largest curvature gets the length kCombFitLength and the others shrink
        // in proportion. A curve without curvature gets scale 0, which avoids a division by zero
        // and leaves the tips on the curve.
        comb.scale = largest > 0.0 ? kCombFitLength / largest : 0.0;
    }
    comb.teeth.reserve(geometry.size());
    for (int i = 0; i < count; ++i) {
        const CurveGeometry& g = geometry[static_cast<std::size_t>(i)];
        CombTooth tooth;
        tooth.t = ParameterOf(curve, i, count);
        tooth.base = g.point;
        tooth.tip = g.point;
        // A tooth without curvature or normal stays in the list with its tip on its base, so that
        // DrawComb knows where to break the line of tips.
        tooth.regular = g.curvature.has_value() && g.normal.has_value();
        // The minus sign puts the tips, for a positive scale, on the side away from the centre of
        // curvature, which OsculatingCircleAt finds with a plus.
        if (tooth.regular) tooth.tip = g.point - (comb.scale * *g.curvature) * *g.normal;
        comb.teeth.push_back(tooth);
    }
    return comb;
}

namespace {

// A tooth's line (2 points) and its tip on the line through the tips.
constexpr std::uint64_t kPointsPerTooth = 3 + kPointsPerLine;

void DrawComb(DisplayList& list, const Curve& curve, const Comb& comb) {
    const RgbColor teeth = Lighter(curve.color, 0.6);
    const RgbColor tips = Lighter(curve.color, 0.35);
    std::vector<Vector2> run;
    // Ends the current stretch of tips. A single tip makes no line, and the clear brings the
    // moved-from vector back to a known empty state for the next stretch.
    const auto endRun = [&] {
        if (run.size() >= 2) AddLine(list, std::move(run), tips, kLine);
        run.clear();
    };
    for (const CombTooth& tooth : comb.teeth) {
        if (!tooth.regular) {
            endRun();
            continue;
        }
        AddLine(list, {tooth.base, tooth.tip}, teeth, kThin);
        run.push_back(tooth.tip);
    }
    endRun();
}

}  // namespace

void AddComb(DisplayList& list, const Curve& curve, const CombSettings& settings) {
    OverlayBudget budget;
    AddComb(list, curve, settings, budget);
}

void AddComb(DisplayList& list, const Curve& curve, const CombSettings& settings,
             OverlayBudget& budget) {
    CombSettings fitted = settings;
    fitted.teeth = std::clamp(settings.teeth, 2, kMaxCombTeeth);
    // The number of whole teeth the budget can still pay for. With room for 10 teeth and 50
    // wanted, the comb is spread over the whole curve with 10 teeth rather than cut off part way.
    const std::uint64_t free = budget.points / kPointsPerTooth;
    if (free < static_cast<std::uint64_t>(fitted.teeth)) {
        budget.limited = true;
        // CurvatureComb raises any count below 2 to 2, so going on with 0 or 1 would draw more
        // than the budget holds.
        if (free < 2) return;
        fitted.teeth = static_cast<int>(free);
    }
    // This cannot be refused, since the teeth were cut to what the budget holds.
    budget.Take(kPointsPerTooth * static_cast<std::uint64_t>(fitted.teeth));
    DrawComb(list, curve, CurvatureComb(curve, fitted));
}

void AddCombs(DisplayList& list, std::span<const Curve> curves, const CombSettings& settings,
              OverlayBudget& budget) {
    // The curve count is a divisor below.
    if (curves.empty()) return;
    // Each curve gets the same share, so that the first ones cannot use up the budget. Room for
    // 100 teeth and 4 curves gives at most 25 teeth each.
    const std::uint64_t share = budget.points / kPointsPerTooth / curves.size();
    CombSettings each = settings;
    each.teeth = std::clamp(settings.teeth, 2, kMaxCombTeeth);
    if (share < static_cast<std::uint64_t>(each.teeth)) {
        budget.limited = true;
        // A share below 2 is raised to the smallest comb, so the curves are then served in order
        // until the budget is spent. With room for 5 teeth and 10 curves, the first two get 2
        // teeth each and the rest none.
        each.teeth = static_cast<int>(std::max<std::uint64_t>(share, 2));
    }
    for (const Curve& c : curves) AddComb(list, c, each, budget);
}

// ---- Osculating circle -----------------------------------------------------------------

std::optional<OsculatingCircle> OsculatingCircleAt(const Curve& curve, double t) {
    const CurveGeometry g = GeometryAt(curve, t);
    // The flatness test also guards the divisions below, where a curvature near zero would send
    // the centre far away.
    if (!g.curvature || !g.normal || std::fabs(*g.curvature) <= kFlatCurvature) return std::nullopt;
    OsculatingCircle c;
    c.point = g.point;
    // The signed curvature chooses the side: with -0.5 the centre lies against the normal, while
    // the radius, taken from the absolute value, is 2.
    c.centre = g.point + (1.0 / *g.curvature) * *g.normal;
    c.radius = 1.0 / std::fabs(*g.curvature);
    return c;
}

bool AddOsculatingCircle(DisplayList& list, const Curve& curve, double t) {
    OverlayBudget budget;
    return AddOsculatingCircle(list, curve, t, budget);
}

bool AddOsculatingCircle(DisplayList& list, const Curve& curve, double t, OverlayBudget& budget) {
    const std::optional<OsculatingCircle> c = OsculatingCircleAt(curve, t);
    // Nothing is charged and the budget is not marked as limited when there is no circle to draw
    // or it is too large.
    if (!c || c->radius > kMaxCircleRadius) return false;
    // The circle, the radius and the centre's marker.
    if (!budget.Take(kCircleSegments + 4 + 3 * kPointsPerLine)) return false;
    const RgbColor color = Lighter(curve.color, 0.45);
    std::vector<Vector2> circle;
    circle.reserve(kCircleSegments + 1);
    // The end index is included so that the last point closes the circle: 180 segments need 181
    // points. With 2 for the radius and 1 for the marker that makes the kCircleSegments + 4
    // charged above.
    for (int i = 0; i <= kCircleSegments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kCircleSegments;
        circle.push_back(c->centre + c->radius * Vector2(std::cos(a), std::sin(a)));
    }
    AddLine(list, std::move(circle), color, kLine);
    AddLine(list, {c->point, c->centre}, Lighter(curve.color, 0.65), kThin);
    AddDot(list, c->centre, Circle, color, color);
    return true;
}

// ---- Continuity marks ------------------------------------------------------------------

RgbColor ContinuityColor(Continuity grade) {
    switch (grade) {
        case Continuity::G0:
            return {200, 30, 30};
        case Continuity::G1:
            return {200, 110, 0};
        default:
            return {0, 130, 50};
    }
}

namespace {

// The unit direction of travel at a curve's end, out of the curve (start) or into it (end)
// turned so that it runs from the first curve into the second; empty where degenerate.
std::optional<Vector2> Away(const Curve& curve, CurveEnd end) {
    const CurveGeometry g = GeometryAt(curve, end == CurveEnd::Start ? curve.tStart : curve.tEnd);
    if (!g.tangent) return std::nullopt;
    // The tangent follows rising t. At the start it already leads into the curve; at the end it is
    // reversed, so that both results lead from the join into their curve.
    return end == CurveEnd::Start ? *g.tangent : -1.0 * *g.tangent;
}

Vector2 Unit(Vector2 v) {
    const double len = v.Length();
    // A zero vector stays zero instead of being divided by its length.
    return len > 0.0 ? (1.0 / len) * v : Vector2(0.0, 0.0);
}

}  // namespace

// Gives each join a unit direction in which its label is moved away from the curves. Up and right
// is the fallback where neither curve has a tangent at the join.
std::vector<ContinuityMark> ContinuityMarks(const std::vector<Curve>& curves) {
    std::vector<ContinuityMark> marks;
    const Vector2 upRight = Unit({1.0, 1.0});
    for (const Join& join : FindJoins(curves)) {
        const Curve& first = curves[static_cast<std::size_t>(join.first)];
        const Curve& second = curves[static_cast<std::size_t>(join.second)];
        ContinuityMark mark;
        mark.grade = join.report.continuity;
        mark.join = first.PointAt(join.firstEnd == CurveEnd::Start ? first.tStart : first.tEnd);
        mark.side = upRight;
        // Both directions point away from the join, along each curve.
        const std::optional<Vector2> a = Away(first, join.firstEnd);
        const std::optional<Vector2> b = Away(second, join.secondEnd);
        if (a && b) {
            // Two unit directions that continue each other nearly cancel, while at a corner their
            // sum points between the curves. For (1, 0) and (0, 1) the length is about 1.41 and
            // the label goes towards (-0.71, -0.71). The bound 0.2 treats a bend of up to about 11
            // degrees as smooth.
            const Vector2 corner = *a + *b;
            if (corner.Length() > 0.2) {
                // A corner: out of it, between the two curves' far sides.
                mark.side = Unit(-1.0 * corner);
            } else {
                // Smooth: beside the join, on the side of the centre of curvature of the
                // first curve (its comb lies on the other side).
                const Vector2 travel = -1.0 * *a;
                // A quarter turn counterclockwise: travel (1, 0) gives (0, 1). This side is kept
                // when the curvature is unknown or zero.
                Vector2 left(-travel.y, travel.x);
                const std::optional<double> k = join.report.firstCurvature;
                if (k && *k < 0.0) left = -1.0 * left;
                mark.side = left;
            }
        } else if (a || b) {
            // With only one direction known, the label goes opposite to that curve.
            mark.side = Unit(-1.0 * (a ? *a : *b));
        }
        // A side of zero length would leave the label on top of the join however far it is moved
        // out.
        if (mark.side.Length() == 0.0) mark.side = upRight;
        marks.push_back(mark);
    }
    return marks;
}

void AddContinuityMarks(DisplayList& list, const std::vector<ContinuityMark>& marks, double size) {
    // The labels placed so far, in cells as wide and high as a label covers, so that a
    // label is compared with those in its cell and the eight around it only.
    const double cellWidth = 1.3 * size, cellHeight = 0.9 * size;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Vector2>> placed;
    const auto cellOf = [&](Vector2 p) {
        const auto index = [](double v) {
            // Far out the labels cannot be told apart anyway.
            return static_cast<std::int64_t>(std::clamp(std::floor(v), -1e15, 1e15));
        };
        return std::pair<std::int64_t, std::int64_t>(index(p.x / cellWidth),
                                                     index(p.y / cellHeight));
    };
    const auto covered = [&](Vector2 at) {
        // Two labels collide only when their centres are less than a cell apart both ways, so a
        // colliding label cannot lie beyond the neighbouring cells. At size 1 a label at (2, 1)
        // falls in cell (1, 1).
        const auto [cx, cy] = cellOf(at);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = placed.find({cx + dx, cy + dy});
                if (cell == placed.end()) continue;
                for (const Vector2 q : cell->second) {
                    if (std::fabs(q.x - at.x) < cellWidth && std::fabs(q.y - at.y) < cellHeight)
                        return true;
                }
            }
        }
        return false;
    };
    for (const ContinuityMark& mark : marks) {
        // Joins without a grade get no label, so the default colour of ContinuityColor is not used
        // for them.
        if (mark.grade == Continuity::None) continue;
        const char* name = ContinuityName(mark.grade);
        // From the join past the label's half extent along the side, plus a gap.
        const double halfExtent =
            0.7 * size * std::fabs(mark.side.x) + 0.4 * size * std::fabs(mark.side.y);
        // At size 1 a label straight to the right starts 0.45 + 0.7 = 1.15 from the join, and one
        // straight above it 0.45 + 0.4 = 0.85.
        double out = 0.45 * size + halfExtent;
        Vector2 at = mark.join + out * mark.side;
        // Moves a covered label outwards by its size, at most 8 times. After that it is placed
        // even if still covered, which bounds the work where many joins crowd together.
        for (int tries = 0; tries < 8 && covered(at); ++tries) {
            out += size;
            at = mark.join + out * mark.side;
        }
        // Recorded at its final position, so that later marks give way to this one; the order of
        // the marks decides which label stays nearest to its join.
        placed[cellOf(at)].push_back(at);
        list.AddLabel({at, name, ContinuityColor(mark.grade), size});
    }
}

// ---- Construction ----------------------------------------------------------------------

RgbColor LevelColor(RgbColor color, int level, int levels) {
    // Later levels are paler: three levels are lightened by 0.3, 0.525 and 0.75. A single level
    // would divide by zero and takes 0.3.
    const double f = levels > 1 ? static_cast<double>(level) / (levels - 1) : 0.0;
    return Lighter(color, 0.3 + 0.45 * f);
}

namespace {

std::vector<Vector2> Positions(const std::vector<ConstructionPoint>& level) {
    std::vector<Vector2> out;
    out.reserve(level.size());
    for (const ConstructionPoint& p : level) out.push_back(p.point);
    return out;
}

// The whole control polygon of a B-spline, as evaluated: its extended points.
std::vector<Vector2> ExtendedPolygon(const Curve& curve) {
    std::vector<Vector2> out;
    out.reserve(curve.ExtendedPoints().points.size());
    for (const Vector3& h : curve.ExtendedPoints().points) out.push_back(h.FromHomogeneous());
    return out;
}

// A local interpolant of kind 4 or 7 over the parameters of its window.
std::vector<Vector2> Interpolant(const Curve& curve, const LocalPiece& piece) {
    std::vector<Vector2> out;
    // Fewer than two nodes span no interval, and the minimum and maximum of an empty list could
    // not be read below.
    if (piece.nodes.size() < 2) return out;
    const forms::Newton<Vector3> p =
        curve.kind == CurveKind::Roeschel
            ? forms::Lagrange(forms::RoeschelWindow(curve, piece.index), curve.ExtendedPoints())
            : forms::WindowPolynomial(curve, piece.index);
    // Searching for both ends means the nodes need not be in ascending order.
    const auto [lo, hi] = std::minmax_element(piece.nodes.begin(), piece.nodes.end());
    out.reserve(kInterpolantSamples + 1);
    for (int i = 0; i <= kInterpolantSamples; ++i) {
        const double s = *lo + (*hi - *lo) * i / kInterpolantSamples;
        out.push_back(forms::ValueOf(p, s).FromHomogeneous());
    }
    return out;
}

// Points of the rational kinds at infinity have no place in the picture.
bool Drawable(const Curve& curve, const ConstructionPoint& p) {
    const bool rational = HasWeights(curve.kind);
    // The weight counts only for kinds that have weights; points of the others are drawn whatever
    // it holds.
    return !rational || !AtInfinity(p.weight);
}

void AddLevels(DisplayList& list, const Curve& curve, const Construction& c) {
    const int levels = static_cast<int>(c.levels.size());
    for (int l = 0; l < levels; ++l) {
        const std::vector<ConstructionPoint>& level = c.levels[static_cast<std::size_t>(l)];
        const RgbColor shade = LevelColor(curve.color, l, levels);
        // The wider pen sets level 0 of a B-spline apart from the thin extended polygon that
        // AddConstruction adds before it.
        const bool emphasised = l == 0 && curve.kind == CurveKind::BSpline;
        // The level's line, broken at points at infinity.
        std::vector<ConstructionPoint> run;
        const auto endRun = [&] {
            if (run.size() >= 2)
                AddLine(list, Positions(run), shade, emphasised ? kEmphasis : kLine);
            run.clear();
        };
        for (const ConstructionPoint& p : level) {
            if (Drawable(curve, p)) {
                run.push_back(p);
            } else {
                endRun();
            }
        }
        endRun();
        // The last level is the curve point, marked on its own below.
        if (l + 1 == levels) continue;
        for (const ConstructionPoint& p : level) {
            if (Drawable(curve, p)) AddDot(list, p.point, Circle, shade, shade);
        }
    }
}

// The points a construction of `curve` draws beyond C(t) and its tangent, counted before it
// is made: the scheme's triangle for kinds 1 and 2, the control polygon of kind 3, the
// windows and their interpolants for the others.
std::uint64_t ConstructionPoints(const Curve& curve) {
    // Negative counts are raised to 0 first, as they would turn into huge unsigned numbers.
    const std::uint64_t n = static_cast<std::uint64_t>(std::max(curve.controlPoints.count, 0)) +
                            static_cast<std::uint64_t>(std::max(curve.groupPoints.count, 0));
    const std::uint64_t k = static_cast<std::uint64_t>(std::max(curve.order, 1));
    switch (curve.kind) {
        case CurveKind::Interpolation:
        // Each level has one point less than the one before: 4 points give 4 + 3 + 2 + 1 = 10,
        // which is n * (n + 1) / 2.
        case CurveKind::Bezier:
            // Each level's line, and a dot (charged as a line) for each of its points.
            return n * (n + 1) / 2 * (1 + kPointsPerLine) + n * kPointsPerLine;
        case CurveKind::BSpline:
            return static_cast<std::uint64_t>(std::max(curve.ExtendedPoints().count, 0)) +
                   k * k * (1 + kPointsPerLine);
        default:
            return n * (2 + kPointsPerLine) +
                   k * (kInterpolantSamples + 1 + 2 * kPointsPerLine + k * (1 + kPointsPerLine));
    }
}

void AddPieces(DisplayList& list, const Curve& curve, const Construction& c) {
    const RgbColor faint = Lighter(curve.color, 0.8);
    const RgbColor sums = Lighter(curve.color, 0.45);
    for (const LocalPiece& piece : c.pieces) {
        if (curve.kind == CurveKind::Roeschel || curve.kind == CurveKind::HermiteRoeschel) {
            std::vector<Vector2> line = Interpolant(curve, piece);
            // Interpolant returns an empty list for a window with too few nodes, which is skipped
            // here.
            if (line.size() >= 2) AddLine(list, std::move(line), faint, kLine);
        } else if (!piece.values.empty()) {
            // Kinds 5 and 6: the Taylor sums of degree 0, 1, ... lead to the piece's
            // value.
            if (piece.values.size() >= 2) AddLine(list, piece.values, sums, kLine);
            // A single sum still gets its marker, though it makes no line.
            for (const Vector2& v : piece.values) AddDot(list, v, Triangle, sums, sums);
        }
    }
}

}  // namespace

void AddConstruction(DisplayList& list, const Curve& curve, double t) {
    OverlayBudget budget;
    AddConstruction(list, curve, t, budget);
}

void AddConstruction(DisplayList& list, const Curve& curve, double t, OverlayBudget& budget) {
    // Pays for the tangent's two points and the marker first, so that the reduced picture below is
    // already covered when the full construction is refused.
    if (!budget.Take(3)) return;
    // The estimate needs only the curve's counts, so a construction that is too large is refused
    // before ConstructionAt does any work. The refusal marks the budget as limited.
    if (!budget.Take(ConstructionPoints(curve))) {
        // Only the point and its tangent.
        const CurveGeometry g = GeometryAt(curve, t);
        const Vector2 point = curve.PointAt(t);
        if (g.tangent) {
            const Vector2 d = kTangentHalfLength * *g.tangent;
            AddLine(list, {point - d, point + d}, Lighter(curve.color, 0.2), kLine);
        }
        AddDot(list, point, Square, curve.color, curve.color);
        return;
    }
    const Construction c = ConstructionAt(curve, t);
    if (curve.kind == CurveKind::BSpline) {
        std::vector<Vector2> polygon = ExtendedPolygon(curve);
        if (polygon.size() >= 2)
            AddLine(list, std::move(polygon), Lighter(curve.color, 0.8), kThin);
    }
    AddPieces(list, curve, c);
    AddLevels(list, curve, c);
    // C(t) itself at infinity: neither it nor its tangent has a place.
    if (!c.levels.empty() && !c.levels.back().empty() && !Drawable(curve, c.levels.back()[0])) {
        return;
    }
    const CurveGeometry g = GeometryAt(curve, t);
    if (g.tangent) {
        const Vector2 d = kTangentHalfLength * *g.tangent;
        AddLine(list, {c.point - d, c.point + d}, Lighter(curve.color, 0.2), kLine);
    }
    AddDot(list, c.point, Square, curve.color, curve.color);
}

// ---- Parametrizations ------------------------------------------------------------------

RgbColor ParametrizationColor(Parametrization parametrization) {
    switch (parametrization) {
        case Parametrization::Uniform:
            return {220, 60, 50};
        case Parametrization::Chordal:
            return {30, 150, 60};
        default:
            return {40, 90, 220};
    }
}

// Adds the curve once per parametrization, computed from the same control points, so that the
// copies differ in shape only through their parameters. Other kinds add nothing and return false.
bool AddParametrizations(DisplayList& list, const Curve& curve) {
    if (curve.kind != CurveKind::Interpolation && curve.kind != CurveKind::Roeschel) return false;
    for (const Parametrization p :
         {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal}) {
        CurveSettings settings = curve.Settings();
        settings.parametrization = p;
        // The control polygon is the same for all three copies and would only be repeated.
        settings.showPolygon = false;
        settings.color = ParametrizationColor(p);
        Curve other;
        // The copy is what gets recomputed; the caller's curve keeps its own parametrization.
        other.Assign(curve);
        other.Compute(curve.controlPoints, settings);
        list.AddCurve(other);
    }
    return true;
}

// ---- All of it -------------------------------------------------------------------------

void AddAnalysis(DisplayList& list, const Curve& curve, const AnalysisOverlay& overlay) {
    OverlayBudget budget;
    AddAnalysis(list, curve, overlay, budget);
}

// The order sets who is served first by the budget: the comb, then the circle, then the
// construction with what remains. Return values are dropped, so a caller learns of a shortage from
// the budget's limited flag.
void AddAnalysis(DisplayList& list, const Curve& curve, const AnalysisOverlay& overlay,
                 OverlayBudget& budget) {
    if (overlay.parametrizations) AddParametrizations(list, curve);
    if (overlay.comb) AddComb(list, curve, *overlay.comb, budget);
    if (overlay.osculatingAt) AddOsculatingCircle(list, curve, *overlay.osculatingAt, budget);
    if (overlay.constructionAt) AddConstruction(list, curve, *overlay.constructionAt, budget);
}

}  // namespace lom
