#include "output/analysisplots.h"

#include <algorithm>
#include <cmath>

#include "analysis/construction.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "geometry/sampling.h"

namespace lom {

namespace {

// The last step returns tEnd itself, because the formula's rounding could land beside it. The
// other steps divide by count - 1: over [0, 3] with count 4, step 1 gives 1.
double Step(const Curve& curve, int i, int count) {
    if (i == count - 1) return curve.tEnd;
    return curve.tStart + (curve.tEnd - curve.tStart) * i / (count - 1);
}

// Sorted, without repeats, inside [lo, hi]. The kinds' ranges may stop a hair short of a
// node or knot (kinds 4 and 7 end just before their last knot): within `kNear` of the
// range's width, a value counts as at the end.
constexpr double kNear = 1e-3;

// The tolerance never falls below kNear, even for a range narrower than 1. Over [0, 10] it is
// 0.01: with `ends` a node at 10.005 is clamped to 10, without it a knot at 9.995 is dropped as
// being at the end.
std::vector<double> Within(std::vector<double> values, double lo, double hi, bool ends) {
    // A falling range is turned round first, since std::clamp needs its lower bound first.
    if (lo > hi) std::swap(lo, hi);
    const double tol = kNear * std::max(1.0, hi - lo);
    std::vector<double> out;
    for (const double v : values) {
        if (ends && v >= lo - tol && v <= hi + tol) out.push_back(std::clamp(v, lo, hi));
        if (!ends && v > lo + tol && v < hi - tol) out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    // Only exactly equal neighbours merge, hence the sort before. Values clamped to the same end
    // become one mark.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

ParameterMarks ParameterMarksOf(const Curve& curve) {
    ParameterMarks marks;
    if (curve.kind == CurveKind::BSpline || curve.kind == CurveKind::Roeschel ||
        curve.kind == CurveKind::HermiteRoeschel) {
        std::vector<double> knots;
        for (const forms::Span& s : forms::Spans(curve)) {
            knots.push_back(s.a);
            knots.push_back(s.b);
        }
        marks.knots = Within(std::move(knots), curve.tStart, curve.tEnd, false);
    }
    // Kind 8: its own knots, also where a span is empty or the pieces join smoothly.
    if (curve.kind == CurveKind::Nurbs)
        marks.knots = Within(curve.knotVector.data, curve.tStart, curve.tEnd, false);
    std::vector<double> nodes;
    switch (curve.kind) {
        case CurveKind::Interpolation:
            nodes = forms::InterpolationNodes(curve).nodes;
            break;
        case CurveKind::Roeschel:
            nodes = curve.Knots().data;
            break;
        case CurveKind::Taylor:
            if (curve.Knots().count > 0) nodes.push_back(curve.Knots().At(0));
            break;
        case CurveKind::Hermite:
            nodes = curve.nodes.data;
            break;
        case CurveKind::HermiteRoeschel: {
            // Group i belongs to the parameter i; a closed curve comes back to group 0.
            const int groups = curve.groupSizes.count + (curve.shape == CurveShape::Closed ? 1 : 0);
            for (int i = 0; i < groups; ++i) nodes.push_back(i);
            break;
        }
        default:
            break;
    }
    marks.nodes = Within(std::move(nodes), curve.tStart, curve.tEnd, true);
    return marks;
}

CurvaturePlot CurvaturePlotOf(const Curve& curve, int samples) {
    CurvaturePlot plot;
    const int count = std::max(samples, 2);
    plot.samples.reserve(static_cast<std::size_t>(count));
    bool any = false;
    // One set of forms for every sample, and one bound of evaluations for the whole arc.
    const CurveDifferential differential(curve);
    const int evaluations = std::max(kMaxArcLengthEvaluations / count, 30);
    for (int i = 0; i < count; ++i) {
        CurvatureSample s;
        s.t = Step(curve, i, count);
        if (i > 0) {
            const CurvatureSample& before = plot.samples.back();
            s.arc = before.arc + differential.ArcLength(before.t, s.t, evaluations);
        }
        s.curvature = differential.At(s.t).curvature;
        if (s.curvature) {
            plot.minimum = any ? std::min(plot.minimum, *s.curvature) : *s.curvature;
            plot.maximum = any ? std::max(plot.maximum, *s.curvature) : *s.curvature;
            any = true;
        }
        plot.samples.push_back(s);
    }
    plot.length = plot.samples.back().arc;
    plot.marks = ParameterMarksOf(curve);
    return plot;
}

namespace {

// Linear interpolation of `to` over `from` along the samples (from rising).
template <typename From, typename To>
double Interpolate(const std::vector<CurvatureSample>& s, double x, From from, To to) {
    if (s.empty()) return 0.0;
    // The negated comparisons also send a NaN to the first sample. Past both checks x lies
    // strictly between the end samples, so the search below finds an element that has a
    // predecessor.
    if (!(x > from(s.front()))) return to(s.front());
    if (!(x < from(s.back()))) return to(s.back());
    const auto it = std::lower_bound(
        s.begin(), s.end(), x, [&](const CurvatureSample& a, double v) { return from(a) < v; });
    const CurvatureSample& b = *it;
    const CurvatureSample& a = *(it - 1);
    const double width = from(b) - from(a);
    // With arcs 0, 2, 6 at parameters 0, 0.5, 1, arc 3 falls between the last two samples: f = 1/4
    // and the parameter is 0.625.
    const double f = width > 0.0 ? (x - from(a)) / width : 0.0;
    return to(a) + f * (to(b) - to(a));
}

}  // namespace

double ParameterAtArc(const CurvaturePlot& plot, double arc) {
    return Interpolate(
        plot.samples, arc, [](const CurvatureSample& s) { return s.arc; },
        [](const CurvatureSample& s) { return s.t; });
}

double ArcAtParameter(const CurvaturePlot& plot, double t) {
    // A Hermite curve whose nodes fall runs its parameter downwards.
    const double sign =
        !plot.samples.empty() && plot.samples.front().t > plot.samples.back().t ? -1.0 : 1.0;
    return Interpolate(
        plot.samples, sign * t, [sign](const CurvatureSample& s) { return sign * s.t; },
        [](const CurvatureSample& s) { return s.arc; });
}

BasisPlot BasisPlotOf(const Curve& curve, int samples) {
    BasisPlot plot;
    const int count = std::max(samples, 2);
    plot.t.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const double t = Step(curve, j, count);
        const std::vector<double> b = BasisAt(curve, t);
        if (plot.values.size() < b.size()) {
            // A control point first seen at step j gets j zeros for the earlier steps, which keeps
            // each row as long as plot.t.
            plot.values.resize(b.size(), std::vector<double>(static_cast<std::size_t>(j), 0.0));
        }
        for (std::size_t i = 0; i < plot.values.size(); ++i) {
            // A missing or non-finite value counts as 0, so the extremes stay finite.
            const double v = i < b.size() && std::isfinite(b[i]) ? b[i] : 0.0;
            plot.values[i].push_back(v);
            plot.minimum = std::min(plot.minimum, v);
            plot.maximum = std::max(plot.maximum, v);
        }
        plot.t.push_back(t);
    }
    return plot;
}

}  // namespace lom
