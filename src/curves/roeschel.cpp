// Roeschel curves: the Lagrange interpolants of every k + 1 consecutive (extended) control
// points, blended with the B-splines of order k over the same parameter values. Over each
// span the blend is a polynomial of degree 2k - 1; for orders up to kMaxFitOrder it is
// fitted at compute time and evaluated by Horner, elsewhere the windows are blended per
// point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curves/curve.h"
#include "curves/fastform.h"
#include "curves/parameters.h"
#include "curves/scratch.h"

namespace lom {

void Curve::ComputeRoeschel() {
    const int n = lastIndex;
    // CheckSettings has lowered the order where the control points are too few.
    const int k = EffectiveOrder();
    const CurveShape s = buildShape;

    const int count = n + 1;
    int N = n;
    if (s == CurveShape::BeginToEnd) {
        N = n + 2 * k - 2;
    } else if (s == CurveShape::Closed) {
        N = n + 2 * k - 1;
    }
    extendedPoints.Reset(N + 1, controlPoints.color, controlPoints.lineWidth);
    for (int i = 0; i <= N && count > 0; ++i) {
        int source = i;
        if (s == CurveShape::BeginToEnd) {
            source = std::clamp(i - k + 1, 0, n);
        } else if (s == CurveShape::Closed) {
            source = i % count;
        }
        extendedPoints.At(i) = controlPoints.At(source);
    }
    lastExtendedIndex = N;

    ComputeParameters();
    if (N >= 0) {
        tStart = knots.At(std::min(k - 1, N)) + 0.0001;
        tEnd = knots.At(std::max(N - k + 1, 0)) - 0.0001;
    } else {
        tStart = 0.0;
        tEnd = 0.0;
    }
    BuildRoeschelForm();
}

void Curve::ComputeRoeschelParameters() {
    const int N = lastExtendedIndex;
    const int k = EffectiveOrder();
    const int n = lastIndex;
    knots.Resize(N + 1);
    if (N < 0) return;
    if (buildParametrization == Parametrization::Uniform) {
        for (int i = 0; i <= N; ++i) knots.At(i) = i;
        return;
    }
    // Every value other than Uniform and Centripetal is chordal.
    for (int i = 0; i <= std::min(k, N); ++i) knots.At(i) = i;
    // The chords are those of the control points themselves, whatever the shape; only a
    // closed curve reaches past the last point, back to the first.
    auto position = [&](int i) {
        return controlPoints.At(i > n ? i - n - 1 : i).FromHomogeneous();
    };
    for (int i = k + 1; i <= N - k + 1; ++i) {
        knots.At(i) =
            detail::NextParameter(knots.At(i - 2), knots.At(i - 1), position(i - k - 1),
                                  position(i - k), position(i - k + 1), buildParametrization);
    }
    const int last = std::max(N - k + 1, 0);
    for (int i = last + 1; i <= N; ++i) knots.At(i) = knots.At(last) + (i - last);
}

namespace {

// The windows of span q (k - 1 <= q <= N - k) blended at t.
detail::Hom BlendSpan(const double* u, const Vector3* e, int k, int q, double t) {
    // A window holds k + 1 points, one more than the largest order of a curve that is
    // evaluated on the stack.
    constexpr int kWindowPoints = detail::kInlinePoints + 1;
    detail::Scratch<detail::Hom, kWindowPoints> window(k + 1);
    detail::Scratch<double, kWindowPoints> node(k + 1);
    detail::Scratch<detail::Hom> value(k);
    for (int j = 0; j < k; ++j) {
        const int w = q - j;
        // Points that share a parameter value (coincident points under chordal spacing) count
        // as one node, represented by the first point of the run, so every window agrees on
        // it and no Neville denominator is zero.
        int first = w;
        while (first > 0 && u[first - 1] == u[w]) --first;
        int m = 0;
        window[0] = detail::ToHom(e[first]);
        node[0] = u[w];
        for (int i = w + 1; i <= w + k; ++i) {
            if (u[i] == node[m]) continue;
            ++m;
            window[m] = detail::ToHom(e[i]);
            node[m] = u[i];
        }
        for (int r = 1; r <= m; ++r) {
            for (int i = 0; i <= m - r; ++i) {
                const double alpha = (t - node[i]) / (node[i + r] - node[i]);
                window[i] = detail::Blend(alpha, window[i + 1], 1.0 - alpha, window[i]);
            }
        }
        value[j] = window[0];
    }

    for (int r = 1; r < k; ++r) {
        for (int i = 0; i < k - r; ++i) {
            const double ui = u[q - i];
            const double span = u[q - i + k - r] - ui;
            // The span containing t is never empty, so neither is this one; the guard only
            // matters when tEnd was moved past the knots.
            const double beta = span != 0.0 ? (t - ui) / span : 0.0;
            value[i] = detail::Blend(beta, value[i], 1.0 - beta, value[i + 1]);
        }
    }
    return value[0];
}

// Orders up to this one get span polynomials; beyond, the monomials of degree 2k - 1 lose
// more than the old scheme.
constexpr int kMaxFitOrder = 10;
// How far past its span's ends (in half widths) a fitted piece is used.
constexpr double kFitReach = 1.0 + 1.0 / 16;

// The curve at t; false when the derived data do not describe a curve. spans is the
// curve's fitted spans (fastform::SpanBlock values each, flags telling which exist) or
// null.
LOM_INLINE bool BlendedWindows(const Curve& c, int k, const double* spans, const int* fitted,
                               double t, detail::Hom& out) {
    const int N = c.LastExtendedIndex();
    if (N < 0 || c.ExtendedPoints().count != N + 1 || c.Knots().count != N + 1) return false;
    const double* u = c.Knots().data.data();
    const Vector3* e = c.ExtendedPoints().points.data();
    // A single control point has no window: the curve is that point.
    if (N < 2 * k - 1) {
        out = detail::ToHom(e[0]);
        return true;
    }

    if (t > c.tEnd) t = c.tEnd;
    // The span u_q <= t < u_{q+1}, kept where k windows exist.
    const int q = static_cast<int>(std::upper_bound(u + k, u + N - k + 1, t) - u) - 1;
    if (spans != nullptr && fitted[q - (k - 1)] != 0) {
        const int degree = 2 * k - 1;
        const double* b =
            spans + static_cast<std::ptrdiff_t>(q - (k - 1)) * fastform::SpanBlock(degree, 3);
        const double s = (t - b[0]) * b[1];
        // Off the span the monomials lose accuracy fast; the windows extrapolate better.
        if (s >= -kFitReach) {
            const double* p = b + 2 + 3 * degree;
            detail::Hom h{detail::MakePair(p[1], p[2]), p[0]};
            for (int m = degree - 1; m >= 0; --m) {
                p -= 3;
                h.xy = s * h.xy + detail::MakePair(p[1], p[2]);
                h.w = s * h.w + p[0];
            }
            out = h;
            return true;
        }
    }
    out = BlendSpan(u, e, k, q, t);
    return true;
}

}  // namespace

void Curve::BuildRoeschelForm() {
    ClearFastForm();
    const int N = lastExtendedIndex;
    const int k = EffectiveOrder();
    if (k > kMaxFitOrder || N < 2 * k - 1 || extendedPoints.count != N + 1 ||
        knots.count != N + 1) {
        return;
    }
    const double* u = knots.data.data();
    const Vector3* e = extendedPoints.points.data();
    const int degree = 2 * k - 1;
    const auto piece = [&](int q, double t, double* v) {
        const detail::Hom h = BlendSpan(u, e, k, q, t);
        v[0] = h.w;
        v[1] = detail::First(h.xy);
        v[2] = detail::Second(h.xy);
    };
    if (!fastform::FitSpans(u, k - 1, N - k, degree, 3, true,
                            -std::numeric_limits<double>::infinity(), piece, fast.coefficients,
                            fast.sizes)) {
        ClearFastForm();
        return;
    }
    fast.degree = degree;
    fast.items = N + 1;
    fast.kind = CurveKind::Roeschel;
}

namespace {

// The fitted spans when they were built for this curve's data, else null.
const double* RoeschelSpans(CurveKind kind, int items, int degree, int N, int k,
                            const std::vector<double>& coefficients) {
    if (kind != CurveKind::Roeschel || items != N + 1 || degree != 2 * k - 1 ||
        coefficients.empty()) {
        return nullptr;
    }
    return coefficients.data();
}

}  // namespace

Vector3 Curve::EvaluateRoeschel(double t) const {
    const int k = EffectiveOrder();
    const double* spans =
        RoeschelSpans(fast.kind, fast.items, fast.degree, lastExtendedIndex, k, fast.coefficients);
    detail::Hom h;
    return BlendedWindows(*this, k, spans, fast.sizes.data(), t, h) ? detail::ToVector3(h)
                                                                    : Vector3();
}

Vector2 Curve::RoeschelPointAt(double t) const {
    const int k = EffectiveOrder();
    const double* spans =
        RoeschelSpans(fast.kind, fast.items, fast.degree, lastExtendedIndex, k, fast.coefficients);
    detail::Hom h;
    return BlendedWindows(*this, k, spans, fast.sizes.data(), t, h) ? detail::Project(h)
                                                                    : Vector2();
}

void Curve::UpdateRoeschelCopies(int a) {
    const int n = lastIndex;
    const int k = EffectiveOrder();
    const int N = std::min(lastExtendedIndex, extendedPoints.count - 1);
    const Vector3 p = controlPoints.At(a);
    auto set = [&](int i) {
        if (i >= 0 && i <= N) extendedPoints.At(i) = p;
    };
    switch (buildShape) {
        case CurveShape::BeginToEnd:
            if (a == 0) {
                for (int i = 0; i < k; ++i) set(i);
            }
            if (a == n) {
                for (int i = N - k + 1; i <= N; ++i) set(i);
            }
            if (a != 0 && a != n) set(a + k - 1);
            break;
        case CurveShape::Closed:
            for (int i = a; i <= N; i += n + 1) set(i);
            break;
        default:
            set(a);
            break;
    }
}

}  // namespace lom
