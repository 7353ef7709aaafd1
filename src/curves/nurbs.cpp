// Rational B-spline curves over their own knot vector (kind 8): the checks of a knot
// vector, the computation, and evaluation by per-span polynomials with de Boor's scheme for
// the spans and orders they do not take.
#include <algorithm>
#include <cmath>

#include "curves/curve.h"
#include "curves/deboor.h"
#include "curves/scratch.h"
#include "curves/spanhorner.h"

namespace lom {

std::string NurbsKnotError(std::span<const double> u, int order, int lastIndex) {
    const int k = order;
    const int n = lastIndex;
    if (k < 1 || n < 0) return "the curve has no points or no order";
    if (n + 1 < k) {
        return "a curve of order " + std::to_string(k) + " needs at least " + std::to_string(k) +
               " points, this one has " + std::to_string(n + 1);
    }
    const std::size_t needed = static_cast<std::size_t>(n) + static_cast<std::size_t>(k) + 1;
    if (u.size() != needed) {
        return "the knot vector has " + std::to_string(u.size()) + " knots; " +
               std::to_string(n + 1) + " points of order " + std::to_string(k) + " need " +
               std::to_string(needed);
    }
    int run = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (!std::isfinite(u[i])) return "knot " + std::to_string(i) + " is not a finite number";
        if (i > 0 && u[i] < u[i - 1]) {
            return "knot " + std::to_string(i) + " is smaller than knot " + std::to_string(i - 1) +
                   "; knots must not decrease";
        }
        run = i > 0 && u[i] == u[i - 1] ? run + 1 : 1;
        if (run > k) {
            return "knot " + std::to_string(i) + " has multiplicity " + std::to_string(run) +
                   ", more than the order " + std::to_string(k);
        }
    }
    if (k - 1 > n + 1 ||
        !(u[static_cast<std::size_t>(k - 1)] < u[static_cast<std::size_t>(n + 1)])) {
        return "the parameter range from knot " + std::to_string(k - 1) + " to knot " +
               std::to_string(n + 1) + " is empty";
    }
    return {};
}

DoubleArray ClampedUniformKnots(int lastIndex, int order) {
    const int n = lastIndex;
    const int k = order;
    DoubleArray u(n + k + 1);
    const int spans = n - k + 2;
    for (int i = 0; i <= n + k; ++i) {
        if (i < k) {
            u.At(i) = 0.0;
        } else if (i <= n) {
            u.At(i) = static_cast<double>(i - k + 1) / spans;
        } else {
            u.At(i) = 1.0;
        }
    }
    return u;
}

void Curve::ComputeNurbs(const PointList3& points, const DoubleArray& knots_,
                         const CurveSettings& settings) {
    PointList3 p = points;
    DoubleArray u = knots_;  // knots_ may be this curve's own
    ComputeNurbs(std::move(p), std::move(u), settings);
}

void Curve::ComputeNurbs(PointList3&& points, DoubleArray&& knots_, const CurveSettings& settings) {
    samples_.Clear();
    hornerOrder = 0;
    lastIndex = points.count - 1;
    controlPoints = std::move(points);
    controlPoints.lineWidth = 0.025;
    knotVector = std::move(knots_);
    CurveSettings s = settings;
    s.kind = CurveKind::Nurbs;
    StoreSettings(s);
    CheckSettings(true);
    ComputeNurbsFromControlPoints();
}

// Keeps the knot vector when it fits the points and the order, else starts clamped and
// uniform: a point inserted or deleted without knots, or a changed order. The points and
// knots are the curve's own lists (ExtendedPoints and Knots give them).
void Curve::ComputeNurbsFromControlPoints() {
    const int n = lastIndex;
    ClearFastForm();
    nurbsForm_.Clear();
    extendedPoints = PointList3();
    knots.Release();
    lastExtendedIndex = n;
    if (n < 0) {
        knotVector.Release();
        tStart = 0.0;
        tEnd = 1.0;
        return;
    }
    // The orders a file holds for kind 8 (and never more than the points): a curve made
    // here with another order is made with the nearest, so that it is saved as it is drawn.
    if (n >= 1) order = std::clamp(order, kMinNurbsOrder, std::min(kMaxNurbsOrder, n + 1));
    const int k = EffectiveOrder();
    if (!NurbsKnotError(knotVector.data, k, n).empty()) knotVector = ClampedUniformKnots(n, k);
    tStart = knotVector.At(k - 1);
    tEnd = knotVector.At(n + 1);
}

namespace {

// Below this the coefficients lose at most about ten bits against de Boor's scheme on the
// span (their sum over the span, relative to the largest point).
constexpr double kGrowthBound = 1024.0;

}  // namespace

std::shared_ptr<const Curve::NurbsForm> Curve::BuildNurbsForm() const {
    auto form = std::make_shared<NurbsForm>();
    const int n = lastIndex;
    const int k = EffectiveOrder();
    if (n < k - 1 || controlPoints.count != n + 1 || knotVector.count != n + k + 1) return form;
    const double* u = knotVector.data.data();
    const Vector3* d = controlPoints.points.data();
    const bool polynomials = k >= 2 && k <= detail::kMaxPolynomialOrder;
    for (int r = k - 1; r <= n; ++r) {
        if (!(u[r] < u[r + 1])) continue;
        form->starts.push_back(u[r]);
        if (!polynomials) {
            form->spans.push_back(-r - 1);
            continue;
        }
        // Every span keeps 3k coefficients, so span i's start at 3k i.
        const std::size_t at = form->coefficients.size();
        form->coefficients.resize(at + static_cast<std::size_t>(3 * k));
        double* c = form->coefficients.data() + at;
        detail::SpanPolynomial(u, d, r, k, c);
        double largest = 0.0;
        for (int h = 0; h < k; ++h) {
            const Vector3& p = d[r - h];
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        const double width = u[r + 1] - u[r];
        double sum = 0.0, power = 1.0;
        for (int m = 0; m < k; ++m, power *= width) {
            for (int j = 0; j < 3; ++j) sum += std::fabs(c[3 * m + j]) * power;
        }
        if (sum <= 1e300 && sum <= kGrowthBound * largest) {
            form->spans.push_back(r);
        } else {
            std::fill(c, c + 3 * k, 0.0);
            form->spans.push_back(-r - 1);
        }
    }
    if (form->spans.empty()) return form;
    form->starts.push_back(u[n + 1]);
    form->degree = polynomials ? k : 0;
    return form;
}

Curve::NurbsFormCache::NurbsFormCache(const NurbsFormCache& other) {
    const std::lock_guard<std::mutex> lock(other.mutex_);
    owned_ = other.owned_;
    form_.store(owned_.get(), std::memory_order_release);
}

Curve::NurbsFormCache& Curve::NurbsFormCache::operator=(const NurbsFormCache& other) {
    if (this == &other) return *this;
    std::shared_ptr<const NurbsForm> shared;
    {
        const std::lock_guard<std::mutex> lock(other.mutex_);
        shared = other.owned_;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    owned_ = std::move(shared);
    form_.store(owned_.get(), std::memory_order_release);
    return *this;
}

void Curve::NurbsFormCache::Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    form_.store(nullptr, std::memory_order_release);
    owned_.reset();
}

const Curve::NurbsForm* Curve::NurbsFormCache::Build(const Curve& curve) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!owned_) owned_ = curve.BuildNurbsForm();
    form_.store(owned_.get(), std::memory_order_release);
    return owned_.get();
}

namespace {

// The index of the non-empty span that evaluates t among `spans` spans starting at
// starts[0..spans-1]: the last start not greater than t, the first span below them (and
// for NaN).
inline int SpanOf(const double* starts, int spans, double t) {
    const int i = static_cast<int>(std::upper_bound(starts + 1, starts + spans, t) - starts) - 1;
    return i;
}

LOM_INLINE detail::Hom DeBoorAt(const double* u, const Vector3* d, int r, int k, double t) {
    switch (k) {
        case 1:
            return detail::ToHom(d[r]);
        case 2:
            return detail::DeBoorFixed<2>(u, d, r, t);
        case 3:
            return detail::DeBoorFixed<3>(u, d, r, t);
        case 4:
            return detail::DeBoorFixed<4>(u, d, r, t);
        default:
            return detail::DeBoorAnyOrder(u, d, r, k, t);
    }
}

}  // namespace

int Curve::NurbsSpan(double t) const {
    const NurbsForm* form = nurbsForm_.Get(*this);
    if (form->spans.empty()) return -1;
    const int spans = static_cast<int>(form->spans.size());
    const int s = form->spans[static_cast<std::size_t>(SpanOf(form->starts.data(), spans, t))];
    return s >= 0 ? s : -s - 1;
}

namespace {

LOM_INLINE bool NurbsHom(const Curve& c, const Curve::NurbsForm& form, double t, detail::Hom& out) {
    const int spans = static_cast<int>(form.spans.size());
    if (spans == 0) return false;
    const int i = SpanOf(form.starts.data(), spans, t);
    const int s = form.spans[static_cast<std::size_t>(i)];
    if (s >= 0) {
        const double* p =
            form.coefficients.data() + static_cast<std::ptrdiff_t>(i) * 3 * form.degree;
        const double x = t - form.starts[static_cast<std::size_t>(i)];
        switch (form.degree) {
            case 2:
                out = detail::Horner<2>(p, x);
                return true;
            case 3:
                out = detail::Horner<3>(p, x);
                return true;
            case 4:
                out = detail::Horner<4>(p, x);
                return true;
            case 5:
                out = detail::Horner<5>(p, x);
                return true;
            case 6:
                out = detail::Horner<6>(p, x);
                return true;
            default:
                break;
        }
    }
    const int r = s >= 0 ? s : -s - 1;
    out =
        DeBoorAt(c.knotVector.data.data(), c.controlPoints.points.data(), r, c.EffectiveOrder(), t);
    return true;
}

}  // namespace

Vector3 Curve::EvaluateNurbs(double t) const {
    detail::Hom h;
    return NurbsHom(*this, *nurbsForm_.Get(*this), t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::NurbsPointAt(double t) const {
    detail::Hom h;
    return NurbsHom(*this, *nurbsForm_.Get(*this), t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
