// Roeschel curves: the Lagrange interpolants of every k + 1 consecutive (extended) control
// points, blended with the B-splines of order k over the same parameter values.
#include <algorithm>
#include <cmath>

#include "curves/curve.h"
#include "curves/parameters.h"
#include "curves/scratch.h"

namespace lom {

namespace {

// Shapes other than the three known ones are built as ordinary curves.
CurveShape RoeschelShape(CurveShape s) {
    return s == BeginToEnd || s == Closed ? s : Ordinary;
}

}  // namespace

void Curve::ComputeRoeschel() {
    const int n = lastIndex;
    int k = EffectiveOrder();
    const CurveShape s = RoeschelShape(shape);
    // An ordinary curve needs 2k control points for a non-empty range; with fewer the order
    // is lowered until they suffice, and the lowered order is the curve's order.
    if (s == Ordinary && n < 2 * k - 1) {
        const int lowered = std::max(1, (n + 1) / 2);
        if (lowered < k) {
            k = lowered;
            order = k;
        }
    }

    const int count = n + 1;
    int N = n;
    if (s == BeginToEnd) {
        N = n + 2 * k - 2;
    } else if (s == Closed) {
        N = n + 2 * k - 1;
    }
    extendedPoints.Reset(N + 1, controlPoints.color, controlPoints.lineWidth);
    for (int i = 0; i <= N && count > 0; ++i) {
        int source = i;
        if (s == BeginToEnd) {
            source = std::clamp(i - k + 1, 0, n);
        } else if (s == Closed) {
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
}

void Curve::ComputeRoeschelParameters() {
    const int N = lastExtendedIndex;
    const int k = EffectiveOrder();
    const int n = lastIndex;
    knots.Resize(N + 1);
    if (N < 0) return;
    if (parametrization == Uniform) {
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
        knots.At(i) = detail::NextParameter(knots.At(i - 2), knots.At(i - 1), position(i - k - 1),
                                            position(i - k), position(i - k + 1), parametrization);
    }
    const int last = std::max(N - k + 1, 0);
    for (int i = last + 1; i <= N; ++i) knots.At(i) = knots.At(last) + (i - last);
}

namespace {

// The blended windows at t; false when the derived data do not describe a curve.
LOM_INLINE bool BlendedWindows(const Curve& c, int k, double t, detail::Hom& out) {
    const int N = c.lastExtendedIndex;
    if (N < 0 || c.extendedPoints.count != N + 1 || c.knots.count != N + 1) return false;
    const double* u = c.knots.data.data();
    const Vector3* e = c.extendedPoints.points.data();
    // A single control point has no window: the curve is that point.
    if (N < 2 * k - 1) {
        out = detail::ToHom(e[0]);
        return true;
    }

    if (t > c.tEnd) t = c.tEnd;
    // The span u_q <= t < u_{q+1}, kept where k windows exist.
    const int q = static_cast<int>(std::upper_bound(u + k, u + N - k + 1, t) - u) - 1;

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
    out = value[0];
    return true;
}

}  // namespace

Vector3 Curve::EvaluateRoeschel(double t) const {
    detail::Hom h;
    return BlendedWindows(*this, EffectiveOrder(), t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::RoeschelPointAt(double t) const {
    detail::Hom h;
    return BlendedWindows(*this, EffectiveOrder(), t, h) ? detail::Project(h) : Vector2();
}

void Curve::UpdateRoeschelCopies(int a) {
    const int n = lastIndex;
    const int k = EffectiveOrder();
    const int N = std::min(lastExtendedIndex, extendedPoints.count - 1);
    const Vector3 p = controlPoints.At(a);
    auto set = [&](int i) {
        if (i >= 0 && i <= N) extendedPoints.At(i) = p;
    };
    switch (RoeschelShape(shape)) {
        case BeginToEnd:
            if (a == 0) {
                for (int i = 0; i < k; ++i) set(i);
            }
            if (a == n) {
                for (int i = N - k + 1; i <= N; ++i) set(i);
            }
            if (a != 0 && a != n) set(a + k - 1);
            break;
        case Closed:
            for (int i = a; i <= N; i += n + 1) set(i);
            break;
        default:
            set(a);
            break;
    }
}

}  // namespace lom
