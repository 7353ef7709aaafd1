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

// The kinds' own computations from control points (none for kinds 6 and 7, which are
// built from their groups) and point evaluations, in the order of kKindRows.
const Curve::KindOps Curve::kKindOps[] = {
    {&Curve::ComputeInterpolation, &Curve::InterpolationPointAt},
    {&Curve::ComputeBezier, &Curve::BezierPointAt},
    {&Curve::ComputeBSpline, &Curve::BSplinePointAt},
    {&Curve::ComputeRoeschel, &Curve::RoeschelPointAt},
    {&Curve::ComputeTaylorFromControlPoints, &Curve::TaylorPointAt},
    {nullptr, &Curve::HermitePointAt},
    {nullptr, &Curve::HermiteRoeschelPointAt},
    {&Curve::ComputeNurbsFromControlPoints, &Curve::NurbsPointAt},
};
const Curve::KindOps* Curve::OpsOf(CurveKind kind) {
    static_assert(std::size(kKindOps) == kKindCount, "one row per kind");
    return IsKnownKind(kind) ? &kKindOps[static_cast<int>(kind) - 1] : nullptr;
}

Curve::Curve() = default;

Curve::Curve(const PointList3& points, const CurveSettings& settings) {
    Compute(points, settings);
}

Curve::Curve(double t0, const PointList2& groups, const CurveSettings& settings) {
    ComputeTaylor(t0, groups, settings);
}

Curve::Curve(const PointList2& groups, const DoubleArray& nodes_, const IntArray& groupSizes_,
             const CurveSettings& settings) {
    ComputeHermite(groups, nodes_, groupSizes_, settings);
}

Curve::Curve(const PointList2& groups, const IntArray& groupSizes_, const CurveSettings& settings) {
    ComputeHermiteRoeschel(groups, groupSizes_, settings);
}

Curve::Curve(const PointList3& points, const DoubleArray& knots_, const CurveSettings& settings) {
    ComputeNurbs(points, knots_, settings);
}

CurveSettings Curve::Settings() const {
    CurveSettings s;
    s.kind = kind;
    s.sampleCount = sampleCount;
    s.parametrization = parametrization;
    s.order = order;
    s.shape = shape;
    s.showPolygon = showPolygon;
    s.color = color;
    s.lineWidth = lineWidth;
    return s;
}

void Curve::StoreSettings(const CurveSettings& settings) {
    kind = settings.kind;
    sampleCount = settings.sampleCount;
    parametrization = settings.parametrization;
    order = settings.order;
    shape = settings.shape;
    showPolygon = settings.showPolygon;
    color = settings.color;
    lineWidth = settings.lineWidth;
}

// The one place that decides what the stored settings make of the data (lastIndex and,
// for kind 3, the previous derived data): the order used, the shape and parametrization
// built. Control points given to Compute bound the order by their count, and the order is
// stored clipped; group data keep it as given (kind 7 derives its own from the groups).
void Curve::CheckSettings(bool fromControlPoints) {
    if (fromControlPoints && order > lastIndex + 1) order = lastIndex + 1;

    const bool knownShape = shape == CurveShape::Ordinary || shape == CurveShape::BeginToEnd ||
                            shape == CurveShape::Closed;
    buildShape = knownShape ? shape : CurveShape::Ordinary;
    buildParametrization = parametrization == Parametrization::Uniform ||
                                   parametrization == Parametrization::Centripetal
                               ? parametrization
                               : Parametrization::Chordal;

    const int n = lastIndex;
    const int k = EffectiveOrder();
    if (kind == CurveKind::BSpline && !knownShape) {
        // An unknown shape keeps the previous derived data, as long as they are a knot vector
        // and extended points of this order; otherwise the curve is built as an ordinary one.
        const int N = lastExtendedIndex;
        const bool fits = N >= k - 1 && extendedPoints.count == N + 1 && knots.count == N + k + 1 &&
                          std::is_sorted(knots.data.begin(), knots.data.end()) &&
                          knots.At(k - 1) < knots.At(k) && knots.At(N) < knots.At(N + 1);
        if (fits) buildShape = shape;
    } else if (kind == CurveKind::Roeschel && buildShape == CurveShape::Ordinary && n < 2 * k - 1) {
        // An ordinary curve needs 2k control points for a non-empty range; with fewer the
        // order is lowered until they suffice, and the lowered order is the curve's order.
        const int lowered = std::max(1, (n + 1) / 2);
        if (lowered < k) order = lowered;
    }
}

void Curve::Compute(const PointList3& points, const CurveSettings& settings) {
    samples_.Clear();
    hornerOrder = 0;
    const CurveKind previousKind = kind;
    lastIndex = points.count - 1;
    controlPoints.Assign(points);
    controlPoints.lineWidth = kControlPolygonWidth;
    StoreSettings(settings);
    CheckSettings(true);
    if (kind != CurveKind::Nurbs) knotVector.Release();

    // Kind 6 keeps its groups; kind 7 rebuilds its windows from its own groups; unknown
    // kinds are stored and drawn as (0, 0).
    if (kind == CurveKind::HermiteRoeschel) {
        if (previousKind == CurveKind::HermiteRoeschel)
            RebuildHermiteRoeschelWindows(points, settings);
        return;
    }
    if (const KindOps* ops = OpsOf(kind); ops != nullptr && ops->compute != nullptr) {
        (this->*ops->compute)();
    }
}

// The windows of kind 7 depend on order and shape, which the file stores: rebuild them from
// the curve's own groups, so that the curve on screen is the one its file gives back. The
// control points given (markers moved by a drag) stay as they are.
void Curve::RebuildHermiteRoeschelWindows(const PointList3& points, const CurveSettings& settings) {
    if (groupSizes.count < 1) return;  // made by the general constructor: no groups
    const PointList2 groups = groupPoints;
    const IntArray sizes = groupSizes;
    ComputeHermiteRoeschel(groups, sizes, settings);
    controlPoints.Assign(points);
    controlPoints.lineWidth = kControlPolygonWidth;
}

void Curve::ComputeParameters() {
    samples_.Clear();
    if (kind == CurveKind::Interpolation) {
        ComputeInterpolationParameters();
    } else if (kind == CurveKind::Roeschel) {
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

// Coefficients item_i / i! of the expansion, as long as every one is a normal double;
// beyond that (the factorials leave the doubles past 170 terms) the nested form.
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
            BuildNestedTaylorForm(last);
            return;
        }
        fast.coefficients[static_cast<std::size_t>(2 * i)] = x;
        fast.coefficients[static_cast<std::size_t>(2 * i + 1)] = y;
    }
    fast.low = knots.At(0);
    fast.degree = last;
    fast.items = count;
    fast.kind = CurveKind::Taylor;
}

// The expansion nested as item_0 + d (item_1 + d/2 (item_2 + d/3 (...))): the items
// themselves and the factors 1 / (i + 1), so no factorial is ever formed.
void Curve::BuildNestedTaylorForm(int last) {
    fast.coefficients.resize(static_cast<std::size_t>(2 * (last + 1)));
    fast.nodes.resize(static_cast<std::size_t>(last + 1));
    for (int i = 0; i <= last; ++i) {
        const Vector2 v = groupPoints.At(i);
        fast.coefficients[static_cast<std::size_t>(2 * i)] = v.x;
        fast.coefficients[static_cast<std::size_t>(2 * i + 1)] = v.y;
        fast.nodes[static_cast<std::size_t>(i)] = 1.0 / (i + 1);
    }
    fast.low = knots.At(0);
    fast.degree = last;
    fast.items = groupPoints.count;
    fast.kind = CurveKind::Taylor;
}

Vector2 Curve::PointOfKind(double t) const {
    // B-splines over consecutive knots first. hornerOrder is set only by the span data built
    // for the curve's present points and knots, and cleared by every Compute.
    if (kind == CurveKind::BSpline && hornerOrder != 0 && EffectiveOrder() == hornerOrder) {
        switch (hornerOrder) {
            case 2:
                return SpanPointAt<2>(t);
            case 3:
                return SpanPointAt<3>(t);
            case 4:
                return SpanPointAt<4>(t);
            case 5:
                return SpanPointAt<5>(t);
            default:
                return SpanPointAt<6>(t);
        }
    }
    const KindOps* ops = OpsOf(kind);
    return ops != nullptr ? (this->*ops->point)(t) : Vector2();
}

// The quadratic schemes of kinds 5 and 6, for the data their linear forms do not take.
Vector2 Curve::TaylorPointAt(double t) const {
    if (groupPoints.count < 1 || knots.count < 1) return {};
    const int last = lastIndex < groupPoints.count ? lastIndex : groupPoints.count - 1;
    if (fast.kind == CurveKind::Taylor && fast.items == groupPoints.count && last == fast.degree &&
        knots.At(0) == fast.low) {
        // Horner on the expansion's coefficients; an overflow on the way takes the old path,
        // which clips it the same way as ever.
        const double* c = fast.coefficients.data();
        const double d = t - fast.low;
        double x = c[2 * last], y = c[2 * last + 1];
        if (fast.nodes.empty()) {
            for (int i = last - 1; i >= 0; --i) {
                x = x * d + c[2 * i];
                y = y * d + c[2 * i + 1];
            }
        } else {
            const double* r = fast.nodes.data();
            for (int i = last - 1; i >= 0; --i) {
                const double f = d * r[i];
                x = x * f + c[2 * i];
                y = y * f + c[2 * i + 1];
            }
        }
        if (std::isfinite(x) && std::isfinite(y)) return {x, y};
    }
    // The kernel works in place: on the stack up to 64 items.
    detail::Scratch<Vector2> scratch(groupPoints.count);
    const std::span<Vector2> work = scratch.Span();
    std::copy(groupPoints.points.begin(), groupPoints.points.end(), work.begin());
    hermite::TaylorInPlace(t, knots.At(0), work);
    return work[static_cast<std::size_t>(last < 0 ? 0 : last)];
}

void Curve::SetWeight(int index, double weight) {
    samples_.Clear();
    if (index < 0 || index >= controlPoints.count) return;
    // Unlike GuardedWeight, exactly +-1e-7 is accepted here.
    if (std::fabs(weight) < 1e-7) weight = weight > 0.0 ? 1e-7 : -1e-7;
    // From the point as it is shown, so that it stays where it is.
    const Vector3 p = WithWeight(controlPoints.At(index).FromHomogeneous(), weight);
    controlPoints.At(index) = p;

    if (kind == CurveKind::Interpolation) {
        BuildInterpolationForm();
    } else if (kind == CurveKind::Bezier) {
        BuildBezierForm();
    } else if (kind == CurveKind::BSpline) {
        const int n = lastIndex;
        const int k = EffectiveOrder();
        if (index < extendedPoints.count) extendedPoints.At(index) = p;
        if (buildShape == CurveShape::Closed && index < k - 1 &&
            n + 1 + index < extendedPoints.count) {
            extendedPoints.At(n + 1 + index) = p;
        }
        BuildSpanData();
    } else if (kind == CurveKind::Roeschel) {
        UpdateRoeschelCopies(index);
        BuildRoeschelForm();
    } else if (kind == CurveKind::Nurbs) {
        nurbsForm_.Clear();
    }
}

void Curve::ClearFastForm() {
    fast = FastForm();
}

namespace {

template <typename T>
std::size_t Capacity(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

template <typename T, typename Inner>
std::size_t Nested(const std::vector<T>& v, Inner inner) {
    std::size_t n = Capacity(v);
    for (const T& item : v) n += Capacity(inner(item));
    return n;
}

}  // namespace

std::size_t Curve::HeapBytes() const {
    return Capacity(controlPoints.points) + Capacity(groupPoints.points) + Capacity(nodes.data) +
           Capacity(groupSizes.data) + Capacity(knotVector.data) + Capacity(extendedPoints.points) +
           Capacity(knots.data) + Capacity(windowKnots.data) +
           Nested(
               localGroupPoints, [](const PointList2& l) -> const auto& { return l.points; }) +
           Nested(
               localGroupSizes, [](const IntArray& a) -> const auto& { return a.data; }) +
           Nested(
               localNodes, [](const DoubleArray& a) -> const auto& { return a.data; }) +
           Capacity(spanPolynomials) + Capacity(fast.nodes) + Capacity(fast.coefficients) +
           Capacity(fast.sizes);
}

void Curve::Assign(const Curve& other) {
    samples_.Clear();
    // Everything is read before anything is written: other may be this curve. The copy is
    // built black with the default width, as a new curve would be, then takes the pen over.
    const CurveSettings settings = other.Settings();
    CurveSettings black = settings;
    black.color = RgbColor(Black);
    black.lineWidth = 0.05;

    switch (settings.kind) {
        case CurveKind::Taylor: {
            const PointList2 g = other.groupPoints;
            const double t0 = other.Knots().count > 0 ? other.Knots().At(0) : 0.0;
            ComputeTaylor(t0, g, black);
            break;
        }
        case CurveKind::Hermite: {
            const PointList2 g = other.groupPoints;
            const DoubleArray nd = other.nodes;
            const IntArray gs = other.groupSizes;
            ComputeHermite(g, nd, gs, black);
            break;
        }
        case CurveKind::HermiteRoeschel: {
            const PointList2 g = other.groupPoints;
            const IntArray gs = other.groupSizes;
            ComputeHermiteRoeschel(g, gs, black);
            break;
        }
        case CurveKind::Nurbs: {
            const PointList3 p = other.controlPoints;
            const DoubleArray u = other.knotVector;
            ComputeNurbs(p, u, black);
            break;
        }
        default: {
            const PointList3 p = other.controlPoints;
            Compute(p, black);
            break;
        }
    }
    color = settings.color;
    lineWidth = settings.lineWidth;
}

}  // namespace lom
