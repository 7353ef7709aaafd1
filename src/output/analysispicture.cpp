#include "output/analysispicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/construction.h"
#include "analysis/continuity.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "geometry/marker.h"

namespace lom {

namespace {

constexpr double kThin = 0.0;  // the thinnest pen
constexpr double kLine = 0.02;
constexpr double kEmphasis = 0.05;
constexpr int kCircleSegments = 180;
constexpr int kInterpolantSamples = 64;

void AddLine(DisplayList& list, std::vector<Vector2> points, RgbColor color, double width) {
    PointList2 line(0, color, width);
    line.points = std::move(points);
    line.count = static_cast<int>(line.points.size());
    list.AddPolyline(line);
}

void AddDot(DisplayList& list, Vector2 at, int shape, RgbColor outline, RgbColor fill) {
    list.AddShape(Marker(at, shape, 1, outline, fill));
}

double ParameterOf(const Curve& curve, int i, int count) {
    if (i == count - 1) return curve.tEnd;
    return curve.tStart + (curve.tEnd - curve.tStart) * i / (count - 1);
}

}  // namespace

RgbColor Lighter(RgbColor color, double amount) {
    const double a = std::clamp(amount, 0.0, 1.0);
    const auto channel = [a](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c + a * (255.0 - c)));
    };
    return {channel(color.red), channel(color.green), channel(color.blue)};
}

// ---- Curvature comb --------------------------------------------------------------------

Comb CurvatureComb(const Curve& curve, const CombSettings& settings) {
    const int count = std::clamp(settings.teeth, 2, kMaxCombTeeth);
    std::vector<CurveGeometry> geometry;
    geometry.reserve(static_cast<std::size_t>(count));
    double largest = 0.0;
    for (int i = 0; i < count; ++i) {
        geometry.push_back(GeometryAt(curve, ParameterOf(curve, i, count)));
        if (geometry.back().curvature)
            largest = std::max(largest, std::fabs(*geometry.back().curvature));
    }
    Comb comb;
    if (settings.scale) {
        comb.scale = *settings.scale;
    } else {
        comb.scale = largest > 0.0 ? kCombFitLength / largest : 0.0;
    }
    comb.teeth.reserve(geometry.size());
    for (int i = 0; i < count; ++i) {
        const CurveGeometry& g = geometry[static_cast<std::size_t>(i)];
        CombTooth tooth;
        tooth.t = ParameterOf(curve, i, count);
        tooth.base = g.point;
        tooth.tip = g.point;
        tooth.regular = g.curvature.has_value() && g.normal.has_value();
        if (tooth.regular) tooth.tip = g.point - (comb.scale * *g.curvature) * *g.normal;
        comb.teeth.push_back(tooth);
    }
    return comb;
}

void AddComb(DisplayList& list, const Curve& curve, const CombSettings& settings) {
    const Comb comb = CurvatureComb(curve, settings);
    const RgbColor teeth = Lighter(curve.color, 0.6);
    const RgbColor tips = Lighter(curve.color, 0.35);
    std::vector<Vector2> run;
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

// ---- Osculating circle -----------------------------------------------------------------

std::optional<OsculatingCircle> OsculatingCircleAt(const Curve& curve, double t) {
    const CurveGeometry g = GeometryAt(curve, t);
    if (!g.curvature || !g.normal || std::fabs(*g.curvature) <= kFlatCurvature) return std::nullopt;
    OsculatingCircle c;
    c.point = g.point;
    c.centre = g.point + (1.0 / *g.curvature) * *g.normal;
    c.radius = 1.0 / std::fabs(*g.curvature);
    return c;
}

bool AddOsculatingCircle(DisplayList& list, const Curve& curve, double t) {
    const std::optional<OsculatingCircle> c = OsculatingCircleAt(curve, t);
    if (!c || c->radius > kMaxCircleRadius) return false;
    const RgbColor color = Lighter(curve.color, 0.45);
    std::vector<Vector2> circle;
    circle.reserve(kCircleSegments + 1);
    for (int i = 0; i <= kCircleSegments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kCircleSegments;
        circle.push_back(c->centre + c->radius * Vector2(std::cos(a), std::sin(a)));
    }
    AddLine(list, std::move(circle), color, kLine);
    AddLine(list, {c->point, c->centre}, Lighter(curve.color, 0.65), kThin);
    AddDot(list, c->centre, Circle, color, color);
    return true;
}

// ---- Construction ----------------------------------------------------------------------

RgbColor LevelColor(RgbColor color, int level, int levels) {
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
    if (piece.nodes.size() < 2) return out;
    const forms::Newton<Vector3> p =
        curve.kind == CurveKind::Roeschel
            ? forms::Lagrange(forms::RoeschelWindow(curve, piece.index), curve.ExtendedPoints())
            : forms::WindowPolynomial(curve, piece.index);
    const auto [lo, hi] = std::minmax_element(piece.nodes.begin(), piece.nodes.end());
    out.reserve(kInterpolantSamples + 1);
    for (int i = 0; i <= kInterpolantSamples; ++i) {
        const double s = *lo + (*hi - *lo) * i / kInterpolantSamples;
        out.push_back(forms::ValueOf(p, s).FromHomogeneous());
    }
    return out;
}

void AddLevels(DisplayList& list, const Curve& curve, const Construction& c) {
    const int levels = static_cast<int>(c.levels.size());
    for (int l = 0; l < levels; ++l) {
        const std::vector<ConstructionPoint>& level = c.levels[static_cast<std::size_t>(l)];
        const RgbColor shade = LevelColor(curve.color, l, levels);
        const bool emphasised = l == 0 && curve.kind == CurveKind::BSpline;
        if (level.size() >= 2)
            AddLine(list, Positions(level), shade, emphasised ? kEmphasis : kLine);
        // The last level is the curve point, marked on its own below.
        if (l + 1 == levels) continue;
        for (const ConstructionPoint& p : level) AddDot(list, p.point, Circle, shade, shade);
    }
}

void AddPieces(DisplayList& list, const Curve& curve, const Construction& c) {
    const RgbColor faint = Lighter(curve.color, 0.8);
    const RgbColor sums = Lighter(curve.color, 0.45);
    for (const LocalPiece& piece : c.pieces) {
        if (curve.kind == CurveKind::Roeschel || curve.kind == CurveKind::HermiteRoeschel) {
            std::vector<Vector2> line = Interpolant(curve, piece);
            if (line.size() >= 2) AddLine(list, std::move(line), faint, kLine);
        } else if (!piece.values.empty()) {
            // Kinds 5 and 6: the Taylor sums of degree 0, 1, ... lead to the piece's
            // value.
            if (piece.values.size() >= 2) AddLine(list, piece.values, sums, kLine);
            for (const Vector2& v : piece.values) AddDot(list, v, Triangle, sums, sums);
        }
    }
}

}  // namespace

void AddConstruction(DisplayList& list, const Curve& curve, double t) {
    const Construction c = ConstructionAt(curve, t);
    if (curve.kind == CurveKind::BSpline) {
        std::vector<Vector2> polygon = ExtendedPolygon(curve);
        if (polygon.size() >= 2)
            AddLine(list, std::move(polygon), Lighter(curve.color, 0.8), kThin);
    }
    AddPieces(list, curve, c);
    AddLevels(list, curve, c);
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

bool AddParametrizations(DisplayList& list, const Curve& curve) {
    if (curve.kind != CurveKind::Interpolation && curve.kind != CurveKind::Roeschel) return false;
    for (const Parametrization p :
         {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal}) {
        CurveSettings settings = curve.Settings();
        settings.parametrization = p;
        settings.showPolygon = false;
        settings.color = ParametrizationColor(p);
        Curve other;
        other.Assign(curve);
        other.Compute(curve.controlPoints, settings);
        list.AddCurve(other);
    }
    return true;
}

// ---- All of it -------------------------------------------------------------------------

void AddAnalysis(DisplayList& list, const Curve& curve, const AnalysisOverlay& overlay) {
    if (overlay.parametrizations) AddParametrizations(list, curve);
    if (overlay.comb) AddComb(list, curve, *overlay.comb);
    if (overlay.osculatingAt) AddOsculatingCircle(list, curve, *overlay.osculatingAt);
    if (overlay.constructionAt) AddConstruction(list, curve, *overlay.constructionAt);
}

}  // namespace lom
