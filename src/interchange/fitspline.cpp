// Interpolation by a cubic B-spline: one tridiagonal system for the inner control points.
#include "interchange/fitspline.h"

#include <cmath>

#include "analysis/forms.h"

namespace lom {

namespace {

std::optional<Vector2> Direction(std::optional<Vector2> t) {
    if (!t) return std::nullopt;
    const double length = t->Length();
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
    return (1.0 / length) * *t;
}

}  // namespace

std::optional<FitSpline> InterpolatingCubic(std::span<const Vector2> fit,
                                            std::optional<Vector2> startTangent,
                                            std::optional<Vector2> endTangent) {
    std::vector<Vector2> q;
    for (const Vector2& p : fit) {
        if (q.empty() || !(p.x == q.back().x && p.y == q.back().y)) q.push_back(p);
    }
    if (q.size() < 2) return std::nullopt;
    const int m = static_cast<int>(q.size()) - 1;
    // Chord-length parameters: the parameter runs with the distance along the polygon, so a
    // unit tangent is the derivative there.
    std::vector<double> t(q.size(), 0.0);
    for (int j = 1; j <= m; ++j) {
        t[static_cast<std::size_t>(j)] =
            t[static_cast<std::size_t>(j - 1)] +
            (q[static_cast<std::size_t>(j)] - q[static_cast<std::size_t>(j - 1)]).Length();
    }
    FitSpline s;
    s.knots.assign(4, t.front());
    for (int j = 1; j < m; ++j) s.knots.push_back(t[static_cast<std::size_t>(j)]);
    s.knots.insert(s.knots.end(), 4, t.back());
    const std::vector<double>& u = s.knots;
    const auto T = [&](int j) { return t[static_cast<std::size_t>(j)]; };
    const auto Q = [&](int j) { return q[static_cast<std::size_t>(j)]; };
    const std::optional<Vector2> d0 = Direction(startTangent), d1 = Direction(endTangent);

    // Unknowns d_1 .. d_{m+1} (d_0 = q_0, d_{m+2} = q_m); row i holds a d_{i-1} + b d_i +
    // c d_{i+1} = r.
    const int count = m + 1;
    std::vector<double> a(static_cast<std::size_t>(count + 1), 0.0), b = a, c = a;
    std::vector<Vector2> r(static_cast<std::size_t>(count + 1));
    const double h0 = T(1) - T(0), h1 = T(m) - T(m - 1);
    // Start: the tangent, or C''(t_0) = 0: (d_2 - d_1) h_0 = (d_1 - d_0) (t_2 - t_0).
    if (d0 || m == 1) {
        b[1] = 1.0;
        r[1] = d0 ? Q(0) + (h0 / 3.0) * *d0 : Q(0) + (1.0 / 3.0) * (Q(1) - Q(0));
    } else {
        const double w = T(2) - T(0);
        b[1] = -(h0 + w);
        c[1] = h0;
        r[1] = -w * Q(0);
    }
    // Inner fit points: C(t_j) = q_j, from the three B-splines not zero at the knot t_j.
    for (int j = 1; j < m; ++j) {
        const int span = 3 + j;
        const std::vector<double> n = forms::SpanBasis(u.data(), span, 4, T(j));
        const int row = j + 1;  // its middle unknown is d_{j+1}
        a[static_cast<std::size_t>(row)] = n[0];
        b[static_cast<std::size_t>(row)] = n[1];
        c[static_cast<std::size_t>(row)] = n[2];
        r[static_cast<std::size_t>(row)] = Q(j);
    }
    // End: the tangent, or C''(t_m) = 0 the same way.
    if (d1 || m == 1) {
        b[static_cast<std::size_t>(count)] = 1.0;
        r[static_cast<std::size_t>(count)] =
            d1 ? Q(m) - (h1 / 3.0) * *d1 : Q(m) - (1.0 / 3.0) * (Q(m) - Q(m - 1));
    } else {
        const double w = T(m) - T(m - 2);
        a[static_cast<std::size_t>(count)] = h1;
        b[static_cast<std::size_t>(count)] = -(h1 + w);
        r[static_cast<std::size_t>(count)] = -w * Q(m);
    }
    // Thomas' algorithm: the rows are diagonally dominant but for the ends, which have one
    // neighbour only.
    for (int i = 2; i <= count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double f = a[k] / b[k - 1];
        b[k] -= f * c[k - 1];
        r[k] = r[k] - f * r[k - 1];
    }
    std::vector<Vector2> d(static_cast<std::size_t>(count + 1));
    d[static_cast<std::size_t>(count)] =
        (1.0 / b[static_cast<std::size_t>(count)]) * r[static_cast<std::size_t>(count)];
    for (int i = count - 1; i >= 1; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        d[k] = (1.0 / b[k]) * (r[k] - c[k] * d[k + 1]);
    }
    s.points.push_back(Q(0));
    for (int i = 1; i <= count; ++i) s.points.push_back(d[static_cast<std::size_t>(i)]);
    s.points.push_back(Q(m));
    for (const Vector2& p : s.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    }
    return s;
}

}  // namespace lom
