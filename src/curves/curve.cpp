// The curve object: constructors, the common part of the computation and its dispatch by
// kind, point evaluation by kind, the weight change and the deep copy.
#include "curves/curve.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "curves/hermitescratch.h"
#include "curves/scratch.h"
#include "curves/spanhorner.h"

namespace lom {

namespace {

constexpr double kControlPolygonWidth = 0.025;

}  // namespace

Curve::Curve() = default;

Curve::Curve(const PointList3& points, int kind_, int sampleCount_, int parametrization_,
             int order_, int shape_, bool showPolygon_, RgbColor color_, double lineWidth_) {
    Compute(points, kind_, sampleCount_, parametrization_, order_, shape_, showPolygon_, color_,
            lineWidth_);
}

Curve::Curve(double t0, const PointList2& groups, int sampleCount_, bool showPolygon_,
             RgbColor color_, double lineWidth_) {
    ComputeTaylor(t0, groups, sampleCount_, showPolygon_, color_, lineWidth_);
}

Curve::Curve(const PointList2& groups, const DoubleArray& nodes_, const IntArray& groupSizes_,
             int sampleCount_, bool showPolygon_, RgbColor color_, double lineWidth_) {
    ComputeHermite(groups, nodes_, groupSizes_, sampleCount_, showPolygon_, color_, lineWidth_);
}

Curve::Curve(const PointList2& groups, const IntArray& groupSizes_, int sampleCount_, int order_,
             int shape_, bool showPolygon_, RgbColor color_, double lineWidth_) {
    ComputeHermiteRoeschel(groups, groupSizes_, sampleCount_, order_, shape_, showPolygon_, color_,
                           lineWidth_);
}

void Curve::Compute(const PointList3& points, int kind_, int sampleCount_, int parametrization_,
                    int order_, int shape_, bool showPolygon_, RgbColor color_, double lineWidth_) {
    samples_.Clear();
    const int previousKind = kind;
    lastIndex = points.count - 1;
    controlPoints.Assign(points);
    controlPoints.lineWidth = kControlPolygonWidth;
    kind = static_cast<CurveKind>(kind_);
    showPolygon = showPolygon_;
    sampleCount = sampleCount_;
    parametrization = static_cast<Parametrization>(parametrization_);
    order = order_ <= lastIndex + 1 ? order_ : lastIndex + 1;
    shape = static_cast<CurveShape>(shape_);
    color = color_;
    lineWidth = lineWidth_;

    switch (kind_) {
        case Interpolation:
            ComputeInterpolation();
            break;
        case Bezier:
            ComputeBezier();
            break;
        case BSpline:
            ComputeBSpline();
            break;
        case Roeschel:
            ComputeRoeschel();
            break;
        case Taylor:
            ComputeTaylorFromControlPoints();
            break;
        case HermiteRoeschel:
            if (previousKind == HermiteRoeschel)
                RebuildHermiteRoeschelWindows(points, order_, shape_);
            break;
        default:
            // Kind 6 keeps its groups; unknown kinds are stored and drawn as (0, 0).
            break;
    }
}

// The windows of kind 7 depend on order and shape, which the file stores: rebuild them from
// the curve's own groups, so that the curve on screen is the one its file gives back. The
// control points given (markers moved by a drag) stay as they are.
void Curve::RebuildHermiteRoeschelWindows(const PointList3& points, int order_, int shape_) {
    if (groupSizes.count < 1) return;  // made by the general constructor: no groups
    const PointList2 groups = groupPoints;
    const IntArray sizes = groupSizes;
    ComputeHermiteRoeschel(groups, sizes, sampleCount, order_, shape_, showPolygon, color,
                           lineWidth);
    controlPoints.Assign(points);
    controlPoints.lineWidth = kControlPolygonWidth;
}

void Curve::ComputeParameters() {
    samples_.Clear();
    if (kind == Interpolation) {
        ComputeInterpolationParameters();
    } else if (kind == Roeschel) {
        ComputeRoeschelParameters();
    }
}

// After a drag or a settings change the group is rebuilt from the control points with the
// expansion parameter 0. The control points stay as given (weights included), and so do the
// settings the common part stored; ComputeTaylor would replace both, so the few derived
// fields are set here.
void Curve::ComputeTaylorFromControlPoints() {
    const int n = lastIndex;
    knots.Resize(1);
    knots.At(0) = 0.0;
    tStart = -1.0;
    tEnd = 1.0;
    groupPoints.Reset(n + 1, controlPoints.color, controlPoints.lineWidth);
    ClearFastForm();
    if (n < 0) return;
    const Vector3 base = controlPoints.At(0);
    groupPoints.At(0) = base.FromHomogeneous();
    for (int i = 1; i <= n; ++i) {
        const Vector3& p = controlPoints.At(i);
        groupPoints.At(i) = Vector2(p.y - base.y, p.z - base.z);
    }
    BuildTaylorForm();
}

// Coefficients item_i / i! of the expansion, as long as every one is a normal double
// (the old path reaches terms a factorial beyond the doubles would drop).
void Curve::BuildTaylorForm() {
    ClearFastForm();
    const int count = groupPoints.count;
    if (count < 1 || knots.count < 1 || !std::isfinite(knots.At(0))) return;
    const int last = lastIndex < count ? lastIndex : count - 1;
    if (last < 0) return;
    fast.coefficients.resize(static_cast<std::size_t>(2 * (last + 1)));
    double factorial = 1.0;
    for (int i = 0; i <= last; ++i) {
        if (i > 1) factorial *= i;
        const Vector2 v = groupPoints.At(i);
        const double x = v.x / factorial, y = v.y / factorial;
        const bool fits = std::isfinite(x) && std::isfinite(y) && (v.x == 0 || std::isnormal(x)) &&
                          (v.y == 0 || std::isnormal(y));
        if (!fits) {
            ClearFastForm();
            return;
        }
        fast.coefficients[static_cast<std::size_t>(2 * i)] = x;
        fast.coefficients[static_cast<std::size_t>(2 * i + 1)] = y;
    }
    fast.low = knots.At(0);
    fast.degree = last;
    fast.items = count;
    fast.kind = Taylor;
}

Vector2 Curve::PointAt(double t) const {
    // Kind 3 over consecutive knots first: the span by subtraction, then Horner on its
    // polynomial, without a further call.
    const int N = lastExtendedIndex;
    if (kind == BSpline && hornerOrder != 0 && N == spanDataLastIndex &&
        EffectiveOrder() == hornerOrder && extendedPoints.count == N + 1 &&
        knots.count >= N + hornerOrder + 1) {
        const int k = hornerOrder;
        const double* u = knots.data.data();
        double m = t - u[k - 1];
        if (m < 0.0) {
            m = 0.0;
        } else if (!(m <= hornerLastSpan)) {
            m = hornerLastSpan;
        }
        const int i = static_cast<int>(m);
        const double* c = spanPolynomials.data() + static_cast<std::ptrdiff_t>(i) * 3 * k;
        const double s = t - u[k - 1 + i];
        detail::Hom h;
        switch (k) {
            case 2:
                h = detail::Horner<2>(c, s);
                break;
            case 3:
                h = detail::Horner<3>(c, s);
                break;
            case 4:
                h = detail::Horner<4>(c, s);
                break;
            case 5:
                h = detail::Horner<5>(c, s);
                break;
            default:
                h = detail::Horner<6>(c, s);
                break;
        }
        return detail::Project(h);
    }
    switch (kind) {
        case Interpolation:
            return InterpolationPointAt(t);
        case Bezier:
            return BezierPointAt(t);
        case BSpline:
            return BSplinePointAt(t);
        case Roeschel:
            return RoeschelPointAt(t);
        case Taylor:
            return TaylorPointAt(t);
        case Hermite:
            return HermitePointAt(t);
        case HermiteRoeschel:
            return HermiteRoeschelPointAt(t);
        default:
            return {};
    }
}

// The quadratic schemes of kinds 5 and 6, for the data their linear forms do not take.
Vector2 Curve::TaylorPointAt(double t) const {
    if (groupPoints.count < 1 || knots.count < 1) return {};
    const int last = lastIndex < groupPoints.count ? lastIndex : groupPoints.count - 1;
    if (fast.kind == Taylor && fast.items == groupPoints.count && last == fast.degree &&
        knots.At(0) == fast.low) {
        // Horner on the expansion's coefficients; an overflow on the way takes the old path,
        // which clips it the same way as ever.
        const double* c = fast.coefficients.data();
        const double d = t - fast.low;
        double x = c[2 * last], y = c[2 * last + 1];
        for (int i = last - 1; i >= 0; --i) {
            x = x * d + c[2 * i];
            y = y * d + c[2 * i + 1];
        }
        if (std::isfinite(x) && std::isfinite(y)) return {x, y};
    }
    // The kernel works in place: on the stack up to 64 items.
    hermite::ScratchPoints scratch(static_cast<std::size_t>(groupPoints.count));
    const std::span<Vector2> work = scratch.Span();
    std::copy(groupPoints.points.begin(), groupPoints.points.end(), work.begin());
    hermite::TaylorInPlace(t, knots.At(0), work);
    return work[static_cast<std::size_t>(last < 0 ? 0 : last)];
}

void Curve::SetWeight(int index, double weight) {
    samples_.Clear();
    if (index < 0 || index >= controlPoints.count) return;
    Vector3 p = controlPoints.At(index);
    double w = p.x;
    if (std::fabs(w) < 1e-7) w = w > 0.0 ? 1e-7 : -1e-7;
    p = (1.0 / w) * p;
    // Unlike GuardedWeight, exactly +-1e-7 is accepted here.
    if (std::fabs(weight) < 1e-7) weight = weight > 0.0 ? 1e-7 : -1e-7;
    p = weight * p;
    controlPoints.At(index) = p;

    if (kind == Interpolation) {
        BuildInterpolationForm();
    } else if (kind == Bezier) {
        BuildBezierForm();
    } else if (kind == BSpline) {
        const int n = lastIndex;
        const int k = EffectiveOrder();
        if (index < extendedPoints.count) extendedPoints.At(index) = p;
        if (shape == Closed && index < k - 1 && n + 1 + index < extendedPoints.count) {
            extendedPoints.At(n + 1 + index) = p;
        }
        BuildSpanData();
    } else if (kind == Roeschel) {
        UpdateRoeschelCopies(index);
        BuildRoeschelForm();
    }
}

void Curve::ClearFastForm() {
    fast = FastForm();
}

void Curve::Assign(const Curve& other) {
    samples_.Clear();
    // Everything is read before anything is written: other may be this curve.
    const int otherKind = other.kind;
    const int otherSamples = other.sampleCount;
    const int otherOrder = other.order;
    const CurveShape otherShape = other.shape;
    const Parametrization otherParametrization = other.parametrization;
    const bool otherShowPolygon = other.showPolygon;
    const RgbColor otherColor = other.color;
    const double otherLineWidth = other.lineWidth;
    const RgbColor black(Black);

    switch (otherKind) {
        case Taylor: {
            const PointList2 g = other.groupPoints;
            const double t0 = other.knots.count > 0 ? other.knots.At(0) : 0.0;
            ComputeTaylor(t0, g, otherSamples, otherShowPolygon, black, 0.05);
            // The Taylor and Hermite computations leave these alone; take them over so the
            // copy writes the same bytes as the original.
            order = otherOrder;
            shape = otherShape;
            parametrization = otherParametrization;
            break;
        }
        case Hermite: {
            const PointList2 g = other.groupPoints;
            const DoubleArray nd = other.nodes;
            const IntArray gs = other.groupSizes;
            ComputeHermite(g, nd, gs, otherSamples, otherShowPolygon, black, 0.05);
            order = otherOrder;
            shape = otherShape;
            parametrization = otherParametrization;
            break;
        }
        case HermiteRoeschel: {
            const PointList2 g = other.groupPoints;
            const IntArray gs = other.groupSizes;
            ComputeHermiteRoeschel(g, gs, otherSamples, otherOrder, otherShape, otherShowPolygon,
                                   black, 0.05);
            parametrization = otherParametrization;
            break;
        }
        default: {
            const PointList3 p = other.controlPoints;
            Compute(p, otherKind, otherSamples, otherParametrization, otherOrder, otherShape,
                    otherShowPolygon, black, 0.05);
            break;
        }
    }
    color = otherColor;
    lineWidth = otherLineWidth;
}

}  // namespace lom
