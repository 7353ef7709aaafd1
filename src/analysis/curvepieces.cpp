// Exact rational pieces of a curve and a jet evaluator over them.
#include "analysis/curvepieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "curves/hermitescratch.h"

namespace lom {

// Turns a curve into polynomial or rational pieces and evaluates point, first and second
// derivative from them. RationalPieces hands out checked Bernstein pieces, while PreparedCurve
// builds its form once in the constructor and then only reads it. A query picks the Newton form or
// one piece, gets a homogeneous jet (weight in x, coordinates in y and z), and ends in ProjectJet,
// which divides by the weight. Derivatives must be rescaled from the piece's s to the curve's t
// before that projection.
Result<std::vector<RationalPiece>> RationalPieces(const Curve& curve) {
    using R = Result<std::vector<RationalPiece>>;
    if (!IsKnownKind(curve.kind)) {
        return R::Failure("a curve of unknown kind has no Bezier form");
    }
    if (curve.kind == CurveKind::Hermite) {
        const std::vector<double>& nodes = curve.nodes.data;
        // Each pair is compared, since the nodes need not be sorted; the message names the first
        // close pair in index order.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                if (std::fabs(nodes[i] - nodes[j]) < hermite::kMinSpan) {
                    return R::Failure("the nodes " + std::to_string(i) + " and " +
                                      std::to_string(j) + " are too close for a Bezier form");
                }
            }
        }
    }
    std::vector<RationalPiece> out;
    for (const forms::Span& span : forms::Spans(curve)) {
        RationalPiece p{span.a, span.b, forms::SpanBernstein(curve, span)};
        for (const Vector3& q : p.points) {
            // One overflowing coefficient refuses the whole curve, so a caller never gets a
            // partial list.
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
                return R::Failure("the curve's values are too large for its Bezier form");
            }
        }
        out.push_back(std::move(p));
    }
    return R::Success(std::move(out));
}

forms::Jet<Vector3> BernsteinJet(const std::vector<Vector3>& points, double s) {
    const std::size_t n = points.size();
    if (n == 0) return {};
    // Stopped two levels short, the three points left give the point and both derivatives.
    // (On the stack for the degrees of most pieces.)
    constexpr std::size_t kInline = 16;
    std::array<Vector3, kInline> small;
    std::vector<Vector3> large;
    Vector3* q = small.data();
    if (n > kInline) {
        large = points;
        q = large.data();
    } else {
        std::copy(points.begin(), points.end(), q);
    }
    const std::size_t degree = n - 1;
    const auto level = [&](std::size_t m) {
        // Runs upwards in place: q[i + 1] still holds the old level's value when q[i] is
        // overwritten.
        for (std::size_t i = 0; i + 1 < m; ++i) q[i] = (1.0 - s) * q[i] + s * q[i + 1];
    };
    forms::Jet<Vector3> j;
    if (degree == 0) {
        j.v = q[0];
        return j;
    }
    if (degree == 1) {
        j.v = (1.0 - s) * q[0] + s * q[1];
        j.d1 = q[1] - q[0];
        return j;
    }
    // Degree 4 starts with 5 points and runs levels 5 and 4, which leaves 3. For the points 0, 0,
    // 1 at s = 0.5 the lines below then give a = 0, b = 0.5, value 0.25, first derivative 1 and
    // second 2, as for s squared.
    for (std::size_t m = n; m > 3; --m) level(m);
    const double d = static_cast<double>(degree);
    const Vector3 a = (1.0 - s) * q[0] + s * q[1];
    const Vector3 b = (1.0 - s) * q[1] + s * q[2];
    j.v = (1.0 - s) * a + s * b;
    j.d1 = d * (b - a);
    j.d2 = (d * (d - 1.0)) * (q[2] - 2.0 * q[1] + q[0]);
    return j;
}

PlaneJet ProjectJet(const forms::Jet<Vector3>& j) {
    const double w = j.v.x;
    const double g = GuardedWeight(w);
    PlaneJet p;
    p.point = (1.0 / g) * Vector2(j.v.y, j.v.z);
    const Vector2 x1(j.d1.y, j.d1.z);
    const Vector2 x2(j.d2.y, j.d2.z);
    // The order matters: the first derivative uses the point, and the second uses both. In the
    // other branch the divisor is a constant, so the terms with the weight's derivatives drop out.
    if (std::fabs(w) > 1e-7) {
        p.first = (1.0 / w) * (x1 - j.d1.x * p.point);
        p.second = (1.0 / w) * (x2 - (2.0 * j.d1.x) * p.first - j.d2.x * p.point);
    } else {
        p.first = (1.0 / g) * x1;
        p.second = (1.0 / g) * x2;
    }
    return p;
}

PreparedCurve::PreparedCurve(const Curve& curve) : t0_(curve.tStart), t1_(curve.tEnd) {
    const std::vector<forms::Span> spans = forms::Spans(curve);
    const bool single = spans.size() == 1 && spans[0].index == 0;
    // These kinds are one polynomial over the whole range, so no piece has to be searched for. It
    // also keeps a one-span Hermite curve with a downward range away from PieceJet, which needs b
    // > a.
    if (single && (curve.kind == CurveKind::Interpolation || curve.kind == CurveKind::Taylor ||
                   curve.kind == CurveKind::Hermite)) {
        newton_ = true;
        polynomial_ = curve.kind == CurveKind::Interpolation
                          ? forms::Lagrange(forms::InterpolationNodes(curve), curve.controlPoints)
                          : forms::GroupPolynomial(curve);
    } else {
        for (const forms::Span& s : spans) {
            pieces_.push_back({s.a, s.b, forms::SpanBernstein(curve, s)});
        }
    }
    const double lo = std::min(t0_, t1_), hi = std::max(t0_, t1_);
    breaks_.push_back(lo);
    for (const forms::Span& s : spans) {
        for (const double x : {s.a, s.b}) {
            // Neighbouring spans share an end; the strict comparison drops the repeat and keeps
            // the list strictly increasing.
            if (x > breaks_.back() && x < hi) breaks_.push_back(x);
        }
    }
    if (hi > lo) breaks_.push_back(hi);
}

PlaneJet PreparedCurve::JetAt(double t) const {
    if (newton_) return ProjectJet(forms::JetOf(polynomial_, t));
    if (pieces_.empty()) return {};
    // The piece whose range holds t (the last one from its start on, as the kinds' span
    // searches place a knot).
    const auto above = std::upper_bound(pieces_.begin() + 1, pieces_.end(), t,
                                        [](double x, const RationalPiece& q) { return x < q.a; });
    return PieceJet(*(above - 1), t);
}

PlaneJet PreparedCurve::JetBelow(double t) const {
    if (newton_ || pieces_.empty()) return JetAt(t);
    // Here a piece starting exactly at t is not passed over, so t = 1 between [0, 1] and [1, 2]
    // gives the first.
    const auto from = std::lower_bound(pieces_.begin() + 1, pieces_.end(), t,
                                       [](const RationalPiece& q, double x) { return q.a < x; });
    return PieceJet(*(from - 1), t);
}

PlaneJet PreparedCurve::PieceJet(const RationalPiece& p, double t) const {
    const double h = p.b - p.a;
    // A piece without width has no s to compute; its first point stands in, with zero derivatives.
    if (!(h > 0.0)) return ProjectJet({p.points.front(), {}, {}});
    forms::Jet<Vector3> j = BernsteinJet(p.points, (t - p.a) / h);
    // Chain rule for s = (t - a) / h: a piece of width 0.5 doubles the first derivative and
    // quadruples the second.
    j.d1 = (1.0 / h) * j.d1;
    j.d2 = (1.0 / (h * h)) * j.d2;
    return ProjectJet(j);
}

int PreparedCurve::Degree() const {
    // Only one of the two forms is filled, and a polynomial of degree n has n + 1 coefficients or
    // points.
    std::size_t n = newton_ ? polynomial_.c.size() : 0;
    for (const RationalPiece& p : pieces_) n = std::max(n, p.points.size());
    return n > 0 ? static_cast<int>(n) - 1 : 0;
}

double PreparedCurve::Speed(double t) const {
    const double s = JetAt(t).first.Length();
    return std::isfinite(s) ? s : 0.0;
}

}  // namespace lom
