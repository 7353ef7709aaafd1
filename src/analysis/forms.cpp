// The kinds taken apart into polynomial pieces, following src/curves step for step.
#include "analysis/forms.h"

#include <algorithm>
#include <cmath>

#include "curves/fastform.h"

namespace lom::forms {

// Takes the shorter side by symmetry and builds the product one factor at a time. After step i the
// running value is itself a binomial coefficient, so the divisions come out whole while a double
// holds the products exactly, and the final round removes any remainder beyond that. Binomial(5,
// 3) uses k = 2: 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10. A k outside 0..n gives 0.
double Binomial(int n, int k) {
    if (k < 0 || k > n) return 0.0;
    k = std::min(k, n - k);
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * static_cast<double>(n - k + i) / static_cast<double>(i);
    return std::round(r);
}

// The weight of each item in the Hermite interpolant's value at t, found by running the
// divided-difference scheme backwards from the value to the items. Items lie group by group: the
// point at a node, then its derivatives. Two single points at nodes 0 and 1 give {1 - t, t}; one
// group of two at node 0 gives {1, t}, a point plus t times its derivative. Different groups need
// different nodes, because node differences are divisors.
std::vector<double> HermiteCardinals(std::span<const double> nodes,
                                     std::span<const std::int32_t> sizes, std::size_t items,
                                     double t) {
    std::vector<double> out(items, 0.0);
    // Summed in 64 bits so that many 32-bit sizes cannot overflow before the comparison with
    // items.
    std::int64_t total = 0;
    bool valid = !sizes.empty() && nodes.size() >= sizes.size();
    for (const std::int32_t s : sizes) {
        valid = valid && s >= 1;
        total += s;
    }
    if (!valid || total != static_cast<std::int64_t>(items)) {
        // HermiteNewton's constant: the first item.
        if (items > 0) out[0] = 1.0;
        return out;
    }
    const std::size_t m = items;
    // For each item the index of its group's first item. Equal entries mean equal nodes, and the
    // entry plus a derivative order finds that derivative's place in out.
    std::vector<std::size_t> groupStart(m);
    std::vector<double> z(m);
    for (std::size_t g = 0, i = 0; g < sizes.size(); ++g) {
        const std::size_t first = i;
        for (std::int32_t j = 0; j < sizes[g]; ++j, ++i) {
            z[i] = nodes[g];
            groupStart[i] = first;
        }
    }
    // The value is sum_j c_j prod_{i<j} (t - z_i): the adjoint of c starts as those products.
    std::vector<double> bar(m);
    double product = 1.0;
    for (std::size_t j = 0; j < m; ++j) {
        bar[j] = product;
        product *= t - z[j];
    }
    // HermiteNewton's levels backwards, each level's steps in the opposite order.
    std::vector<double> factorials(m, 1.0);
    for (std::size_t level = 1; level < m; ++level) {
        factorials[level] = factorials[level - 1] * static_cast<double>(level);
    }
    // Levels run from the highest down because each coefficient was last changed at the highest
    // level. Within a level i must rise: step i adds to bar[i - 1], which has to be past its own
    // division at this level already, or that share would be divided a second time.
    for (std::size_t level = m; level-- > 1;) {
        for (std::size_t i = level; i < m; ++i) {
            // Both ends lie in one group, so the node difference would be zero. The coefficient
            // there is the derivative of order level over its factorial, which depends on no lower
            // coefficient; the weight therefore goes straight to that derivative and bar[i] is
            // cleared so that nothing flows further.
            if (groupStart[i] == groupStart[i - level]) {
                out[groupStart[i] + level] += bar[i] / factorials[level];
                bar[i] = 0.0;
            } else {
                const double scaled = bar[i] / (z[i] - z[i - level]);
                bar[i] = scaled;
                bar[i - 1] -= scaled;
            }
        }
    }
    // What is left belongs to the starting column of the scheme, where each item of a group holds
    // the group's point, so it is all credited to the group's first item.
    for (std::size_t i = 0; i < m; ++i) out[groupStart[i]] += bar[i];
    return out;
}

// The k B-splines of order k that are non-zero on span r, by the Cox-de Boor triangle worked in
// place; entry h belongs to control point r - k + 1 + h. Knots u[r - k + 2] to u[r + k - 1] are
// read. For k = 2 on the span 0 to 1 with t = 0.25, left is 0.25 and right is 0.75, which gives
// {0.75, 0.25}.
std::vector<double> SpanBasis(const double* u, int r, int k, double t) {
    std::vector<double> n(static_cast<std::size_t>(k), 0.0);
    std::vector<double> left(static_cast<std::size_t>(k), 0.0);
    std::vector<double> right(static_cast<std::size_t>(k), 0.0);
    n[0] = 1.0;
    for (int j = 1; j < k; ++j) {
        left[static_cast<std::size_t>(j)] = t - u[r + 1 - j];
        right[static_cast<std::size_t>(j)] = u[r + j] - t;
        double saved = 0.0;
        for (int s = 0; s < j; ++s) {
            // The width is u[r + s + 1] - u[r + 1 - j + s], an interval that contains the span
            // itself. With non-decreasing knots it is zero only when the span is empty, and then
            // the term counts as zero instead of dividing.
            const double width =
                right[static_cast<std::size_t>(s + 1)] + left[static_cast<std::size_t>(j - s)];
            const double temp = width != 0.0 ? n[static_cast<std::size_t>(s)] / width : 0.0;
            n[static_cast<std::size_t>(s)] = saved + right[static_cast<std::size_t>(s + 1)] * temp;
            saved = left[static_cast<std::size_t>(j - s)] * temp;
        }
        n[static_cast<std::size_t>(j)] = saved;
    }
    return n;
}

// Entry [h][i] is Bernstein coefficient i over [a, b] of the h-th B-spline active on span r. Each
// B-spline is singled out by control values that are 1 at h and 0 elsewhere, so the table takes k
// * k runs of the scheme.
std::vector<std::vector<double>> SpanBasisBernstein(const double* u, int r, int k, double a,
                                                    double b) {
    std::vector<std::vector<double>> out(static_cast<std::size_t>(k),
                                         std::vector<double>(static_cast<std::size_t>(k)));
    std::vector<double> v(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h) {
        for (int i = 0; i < k; ++i) {
            // Coefficient i is the blossom at (a, ..., a, b, ..., b) with i arguments b.
            std::fill(v.begin(), v.end(), 0.0);
            v[static_cast<std::size_t>(h)] = 1.0;
            // The argument changes with the level of the scheme. For k = 4 and i = 1, levels 1 and
            // 2 take a and level 3 takes b.
            out[static_cast<std::size_t>(h)][static_cast<std::size_t>(i)] =
                DeBoor(u, r, k, v, [&](int l) { return l <= k - 1 - i ? a : b; });
        }
    }
    return out;
}

// An order below 1 counts as 1, so the vectors of k entries and the index k - 1 used throughout
// stay valid.
int KindOrder(const Curve& c) {
    return c.order < 1 ? 1 : c.order;
}

// Pairs knots with control points up to the shorter of the two lists and keeps the first of each
// run of equal neighbours. Knots 0, 0, 1 give nodes 0, 1 with indices 0, 2. Dropping repeats keeps
// zero differences out of the divisors, provided equal knots stand next to each other.
NodeSet InterpolationNodes(const Curve& c) {
    NodeSet s;
    const int count = std::min(c.controlPoints.count, c.Knots().count);
    for (int i = 0; i < count; ++i) {
        const double u = c.Knots().At(i);
        if (!s.nodes.empty() && u == s.nodes.back()) continue;
        s.nodes.push_back(u);
        s.indices.push_back(i);
    }
    return s;
}

// The interpolant in Newton form, made as a Hermite problem whose groups all have size one. Points
// are fetched through the indices because merged nodes leave gaps in the numbering.
Newton<Vector3> Lagrange(const NodeSet& nodes, const PointList3& points) {
    std::vector<Vector3> values;
    values.reserve(nodes.indices.size());
    for (const int i : nodes.indices) values.push_back(points.At(i));
    const std::vector<std::int32_t> ones(nodes.nodes.size(), 1);
    return HermiteNewton<Vector3>(nodes.nodes, ones, values);
}

// The cardinal polynomials at t, as plain products in quadratic time. Nodes must be distinct,
// since their differences are divisors. Nodes 0, 1, 2 at t = 0.5 give 0.375, 0.75, -0.125, which
// sum to 1.
std::vector<double> LagrangeBasis(const std::vector<double>& nodes, double t) {
    std::vector<double> l(nodes.size(), 1.0);
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        for (std::size_t m = 0; m < nodes.size(); ++m) {
            if (m != j) l[j] *= (t - nodes[m]) / (nodes[j] - nodes[m]);
        }
    }
    return l;
}

// With n the last extended index, the scheme needs at least k points for one span and n + k + 1
// knots. Surplus knots are accepted. The span search and the point lookups below rely on this
// check having passed.
bool BSplineUsable(const Curve& c) {
    const int k = KindOrder(c);
    const int n = c.LastExtendedIndex();
    return n >= k - 1 && c.ExtendedPoints().count == n + 1 && c.Knots().count >= n + k + 1;
}

// Searching just u[k] to u[n] keeps the result within k - 1..n, so a t before or after the range
// falls to the first or last span. With k = 3, n = 4 and knots 0, 0, 0, 1, 2, 3, 3, 3, t = 1 gives
// span 3 and t = 3 gives span 4. A t on a repeated knot lands after the whole run.
int BSplineSpan(const Curve& c, double t) {
    if (c.kind == CurveKind::Nurbs) return c.NurbsSpan(t);
    const int k = KindOrder(c);
    const double* u = c.Knots().data.data();
    return static_cast<int>(std::upper_bound(u + k, u + c.LastExtendedIndex() + 1, t) - u) - 1;
}

// This kind needs exactly one knot per extended point, because the knots also serve as the
// interpolation nodes of those points.
bool RoeschelUsable(const Curve& c) {
    const int n = c.LastExtendedIndex();
    return n >= 0 && c.ExtendedPoints().count == n + 1 && c.Knots().count == n + 1;
}

// Spans run from k - 1 to n - k, and that range holds a span only when n is at least 2k - 1. Below
// that the kind is the constant first point, see RoeschelJet.
bool RoeschelBlends(const Curve& c) {
    return RoeschelUsable(c) && c.LastExtendedIndex() >= 2 * KindOrder(c) - 1;
}

double RoeschelParameter(const Curve& c, double t) {
    return t > c.tEnd ? c.tEnd : t;
}

// The search covers u[k] to u[n - k], so the result stays within k - 1..n - k. The k windows
// blended there then reach no further than index n, the last point. Call it only when
// RoeschelBlends holds.
int RoeschelSpan(const Curve& c, double t) {
    const int k = KindOrder(c);
    const int n = c.LastExtendedIndex();
    const double* u = c.Knots().data.data();
    return static_cast<int>(std::upper_bound(u + k, u + n - k + 1, RoeschelParameter(c, t)) - u) -
           1;
}

// The distinct nodes among the k + 1 knots w..w + k, with the point that stands for each. Knots 0,
// 0, 1, 2 with k = 2 and w = 1 give nodes 0, 1, 2 and indices 0, 2, 3. Merged knots lower the
// degree of the window's polynomial.
NodeSet RoeschelWindow(const Curve& c, int w) {
    const int k = KindOrder(c);
    const std::vector<double>& u = c.Knots().data;
    const auto at = [&](int i) { return u[static_cast<std::size_t>(i)]; };
    // A run of equal values is represented by its first point, even where the run starts
    // before the window, so that every window agrees on it.
    int first = w;
    while (first > 0 && at(first - 1) == at(w)) --first;
    NodeSet s;
    s.nodes.push_back(at(w));
    s.indices.push_back(first);
    for (int i = w + 1; i <= w + k; ++i) {
        if (at(i) == s.nodes.back()) continue;
        s.nodes.push_back(at(i));
        s.indices.push_back(i);
    }
    return s;
}

// Maps an extended index back to the control point it repeats. Open ends repeat the first and last
// point: at order 3 with lastIndex 4, extended 0 to 2 give 0, extended 3 gives 1, and 6 or more
// gives 4. A closed curve wraps round, so 5 gives 0 there.
int RoeschelSource(const Curve& c, int extended) {
    const int n = c.lastIndex;
    if (c.shape == CurveShape::BeginToEnd) return std::clamp(extended - KindOrder(c) + 1, 0, n);
    if (c.shape == CurveShape::Closed) return extended % (n + 1);
    return extended;
}

// The weight comes first in the vector. A group's first item is a point and gets weight 1; the
// rest are derivatives and get 0, because the derivative of a constant weight vanishes. Sizes {2,
// 1} give weights 1, 0, 1.
std::vector<Vector3> HomogeneousItems(std::span<const Vector2> items,
                                      std::span<const std::int32_t> sizes) {
    std::vector<Vector3> out(items.size());
    std::size_t g = 0;
    std::int32_t left = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool point = left == 0;
        // Items beyond the listed sizes, and groups with a size below 1, count as single points,
        // so left is at least 1 before it is decremented.
        if (point) left = g < sizes.size() && sizes[g] > 0 ? sizes[g] : 1;
        if (point) ++g;
        --left;
        out[i] = Vector3(point ? 1.0 : 0.0, items[i].x, items[i].y);
    }
    return out;
}

namespace {

Newton<Vector3> Constant(Vector3 v) {
    return {{0.0}, {v}};
}

// Weight 1 with zero coordinates. An all-zero vector would have no weight to divide by when it is
// projected back to the plane.
const Vector3 kOrigin(1.0, 0.0, 0.0);

}  // namespace

// One polynomial for the whole curve. Taylor treats its items as a single group at the first knot,
// item j being the j-th derivative there; Hermite uses the stored nodes and group sizes. No items,
// or a Taylor curve without a knot, yields the constant origin.
Newton<Vector3> GroupPolynomial(const Curve& c) {
    const std::vector<Vector2>& g = c.groupPoints.points;
    if (g.empty()) return Constant(kOrigin);
    if (c.kind == CurveKind::Taylor) {
        if (c.Knots().count < 1) return Constant(kOrigin);
        // The evaluation ends at item lastIndex.
        const std::size_t used =
            static_cast<std::size_t>(std::clamp(c.lastIndex, 0, c.groupPoints.count - 1)) + 1;
        const std::span<const Vector2> items(g.data(), used);
        const std::int32_t size[] = {static_cast<std::int32_t>(used)};
        const double node[] = {c.Knots().At(0)};
        return HermiteNewton<Vector3>(node, size, HomogeneousItems(items, size));
    }
    const std::vector<Vector3> items = HomogeneousItems(g, c.groupSizes.data);
    return HermiteNewton<Vector3>(c.nodes.data, c.groupSizes.data, items);
}

// The order k of the windowed kind, read from the first window's k + 1 items, or 0 when the stored
// windows do not fit together. There must be n - k + 1 of them, each with sizes and nodes, and n
// must reach 2k - 1 so that a span exists. With k = 2 and n = 5 that means 4 windows. Callers test
// for 0 before asking for a span.
int WindowOrder(const Curve& c) {
    const std::size_t windows = c.LocalGroupPoints().size();
    const int k = windows > 0 ? c.LocalGroupPoints().front().count - 1 : 0;
    const int n = c.WindowKnots().count - 1;
    const bool consistent = windows > 0 && k >= 1 && c.LocalGroupSizes().size() == windows &&
                            c.LocalNodes().size() == windows &&
                            static_cast<std::int64_t>(windows) == n - k + 1 && n >= 2 * k - 1;
    return consistent ? k : 0;
}

// Finds the last of v[0] to v[n - k] not above t, then raises it to k - 1, so t before the first
// span uses that span. The upper bound n - k keeps the highest window within the stored ones.
int HermiteRoeschelSpan(const Curve& c, double t) {
    const int k = WindowOrder(c);
    const int n = c.WindowKnots().count - 1;
    const std::vector<double>& v = c.WindowKnots().data;
    const int above =
        static_cast<int>(std::upper_bound(v.begin(), v.begin() + (n - k + 1), t) - v.begin());
    return std::max(above - 1, k - 1);
}

// The Hermite interpolant of one stored window, using at most its first k + 1 items. The same
// sizes drive both the weights and the grouping, so points and derivatives stay aligned.
// WindowOrder must be non-zero and w a valid window.
Newton<Vector3> WindowPolynomial(const Curve& c, int w) {
    const std::size_t i = static_cast<std::size_t>(w);
    const std::vector<Vector2>& items = c.LocalGroupPoints()[i].points;
    const std::size_t used = std::min(items.size(), static_cast<std::size_t>(WindowOrder(c)) + 1);
    const std::span<const Vector2> window(items.data(), used);
    const std::span<const std::int32_t> sizes = c.LocalGroupSizes()[i].data;
    return HermiteNewton<Vector3>(c.LocalNodes()[i].data, sizes, HomogeneousItems(window, sizes));
}

namespace {

Jet<Vector3> Steady(Vector3 v) {
    return {v, {}, {}};
}

// De Casteljau's scheme on jets, so the derivatives come along with the value. It works in place:
// q[j + 1] still holds the previous level when q[j] is overwritten, because j rises. The cost is
// quadratic in the number of points.
Jet<Vector3> BezierJet(const Curve& c, double t) {
    const int count = c.controlPoints.count;
    if (count < 1) return Steady(kOrigin);
    std::vector<Jet<Vector3>> q(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) q[static_cast<std::size_t>(i)] = Steady(c.controlPoints.At(i));
    for (int l = 1; l < count; ++l) {
        for (int j = 0; j < count - l; ++j) {
            q[static_cast<std::size_t>(j)] =
                Mix(q[static_cast<std::size_t>(j)], q[static_cast<std::size_t>(j + 1)], t, 1.0);
        }
    }
    return q[0];
}

// De Boor's scheme on the k control points r - k + 1..r that act on the span. Passing the same t
// to all levels gives the point itself, where SpanBernstein varies it to get coefficients.
Jet<Vector3> BSplineJet(const Curve& c, double t) {
    if (!BSplineUsable(c)) return Steady(kOrigin);
    const int k = KindOrder(c);
    const int r = BSplineSpan(c, t);
    std::vector<Jet<Vector3>> v(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h) {
        v[static_cast<std::size_t>(h)] = Steady(c.ExtendedPoints().At(r - k + 1 + h));
    }
    return DeBoor(c.Knots().data.data(), r, k, v, [t](int) { return t; });
}

// The control values of the De Boor step are themselves polynomials: k windows, each interpolating
// its own points, are evaluated as jets and blended. As jets they bring in the derivative of the
// windows as well as that of the blend.
Jet<Vector3> RoeschelJet(const Curve& c, double t) {
    if (!RoeschelUsable(c)) return Steady(kOrigin);
    if (!RoeschelBlends(c)) return Steady(c.ExtendedPoints().At(0));
    const int k = KindOrder(c);
    // Beyond tEnd the kind stays at its end point.
    const bool held = t > c.tEnd;
    const double s = RoeschelParameter(c, t);
    const int q = RoeschelSpan(c, s);
    std::vector<Jet<Vector3>> v(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h) {
        v[static_cast<std::size_t>(h)] =
            JetOf(Lagrange(RoeschelWindow(c, q - k + 1 + h), c.ExtendedPoints()), s);
    }
    Jet<Vector3> r = DeBoor(c.Knots().data.data(), q, k, v, [s](int) { return s; });
    // The position no longer moves with t past tEnd, so the derivatives taken at tEnd must not be
    // passed on.
    if (held) r.d1 = r.d2 = Vector3();
    return r;
}

// The same blend as RoeschelJet, but with Hermite windows and no hold at tEnd: a later t continues
// the last span's polynomials. Windows that do not fit together give the first group point, or the
// origin if there is none.
Jet<Vector3> HermiteRoeschelJet(const Curve& c, double t) {
    const int k = WindowOrder(c);
    if (k == 0) {
        return Steady(c.groupPoints.count > 0 ? c.groupPoints.At(0).ToHomogeneous() : kOrigin);
    }
    const int q = HermiteRoeschelSpan(c, t);
    std::vector<Jet<Vector3>> v(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h) {
        v[static_cast<std::size_t>(h)] = JetOf(WindowPolynomial(c, q - k + 1 + h), t);
    }
    return DeBoor(c.WindowKnots().data.data(), q, k, v, [t](int) { return t; });
}

}  // namespace

// Value and two derivatives in homogeneous form, weight first, built from the curve on each call.
// The derivatives are those of the homogeneous curve; a plane derivative still needs the quotient
// rule with the weight. Kinds without a polynomial form give the constant origin.
Jet<Vector3> HomogeneousJet(const Curve& c, double t) {
    switch (c.kind) {
        case CurveKind::Interpolation: {
            const NodeSet nodes = InterpolationNodes(c);
            if (nodes.nodes.empty()) return Steady(kOrigin);
            return JetOf(Lagrange(nodes, c.controlPoints), t);
        }
        case CurveKind::Bezier:
            return BezierJet(c, t);
        case CurveKind::BSpline:
        case CurveKind::Nurbs:
            return BSplineJet(c, t);
        case CurveKind::Roeschel:
            return RoeschelJet(c, t);
        case CurveKind::Taylor:
        case CurveKind::Hermite:
            return JetOf(GroupPolynomial(c), t);
        case CurveKind::HermiteRoeschel:
            return HermiteRoeschelJet(c, t);
        default:
            return Steady(kOrigin);
    }
}

// All n + 1 Bernstein polynomials of degree n at s. The largest is set to 1, its neighbours follow
// from their ratios, and dividing by the sum restores a total of 1, so (1 - s)^n is never formed
// and cannot underflow at high degree. For n = 2 and s = 0.5 the mode is 1, the raw values are
// 0.5, 1, 0.5, and the result is 0.25, 0.5, 0.25.
void BernsteinValues(int n, double s, std::vector<double>& out) {
    out.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0);
    // Written as a negation so that a NaN also ends here. The return before the ratio also avoids
    // dividing by zero in the downward pass.
    if (n <= 0 || !(s > 0.0)) {
        out[0] = 1.0;
        return;
    }
    if (!(s < 1.0)) {
        out.back() = 1.0;
        return;
    }
    // The largest is at floor((n + 1) s); every other one is smaller, down to nothing.
    const int mode = std::clamp(static_cast<int>(std::floor((n + 1) * s)), 0, n);
    const double ratio = s / (1.0 - s);
    constexpr double kNegligible = 1e-300;
    out[static_cast<std::size_t>(mode)] = 1.0;
    // The factors do not depend on the values, so their divisions run ahead of the products.
    for (int i = mode; i < n; ++i) {
        const double factor = static_cast<double>(n - i) / (i + 1) * ratio;
        const double v = out[static_cast<std::size_t>(i)] * factor;
        // Values fall steadily away from the mode, so all further ones would be smaller still;
        // they keep the zero from assign.
        if (!(v > kNegligible)) break;
        out[static_cast<std::size_t>(i + 1)] = v;
    }
    for (int i = mode; i > 0; --i) {
        const double factor = static_cast<double>(i) / (n - i + 1) / ratio;
        const double v = out[static_cast<std::size_t>(i)] * factor;
        if (!(v > kNegligible)) break;
        out[static_cast<std::size_t>(i - 1)] = v;
    }
    double sum = 0.0;
    for (const double v : out) sum += v;
    for (double& v : out) v /= sum;
}

namespace {

// Up to this much work (windows times the square of their size) the windows' Newton forms
// are built ahead; beyond it every point builds its own, as HomogeneousJet does.
constexpr double kWindowBudget = 5e7;

// Weights that are exactly zero are skipped, which saves the work for the tails BernsteinValues
// leaves empty. The shorter list sets the length.
template <typename T>
T Sum(const std::vector<double>& basis, const std::vector<T>& values) {
    T r{};
    for (std::size_t i = 0; i < basis.size() && i < values.size(); ++i) {
        if (basis[i] != 0.0) r = r + basis[i] * values[i];
    }
    return r;
}

// The barycentric jet at t from the node i nearest t: with mu_k = lambda_k / (t - x_k),
// p = f_i + d_i g, g = sum_{k != i} mu_k (f_k - f_i) / (lambda_i + d_i sum_{k != i} mu_k),
// and g's derivatives by the quotient rule. Nothing divides by d_i, so the jet is as good
// on a node as between nodes.
Jet<Vector3> BarycentricJet(const std::vector<double>& x, const std::vector<double>& lambda,
                            const std::vector<Vector3>& f, double t) {
    const std::size_t n = x.size();
    std::size_t i = 0;
    for (std::size_t k = 1; k < n; ++k) {
        // Taking the nearest node as i keeps t - x[k] away from zero for all the others, as long
        // as the nodes are distinct.
        if (std::fabs(t - x[k]) < std::fabs(t - x[i])) i = k;
    }
    const double di = t - x[i];
    double e0 = 0.0, e1 = 0.0, e2 = 0.0;
    Vector3 f0, f1, f2;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == i || lambda[k] == 0.0) continue;
        const double r = 1.0 / (t - x[k]);
        const double mu = lambda[k] * r;
        const Vector3 delta = f[k] - f[i];
        e0 += mu;
        e1 += mu * r;
        e2 += mu * r * r;
        f0 = f0 + mu * delta;
        f1 = f1 + (mu * r) * delta;
        f2 = f2 + (mu * r * r) * delta;
    }
    // (mu_k / d_k^m)' = -(m + 1) mu_k / d_k^(m + 1).
    const double q = lambda[i] + di * e0;
    const double dq = e0 - di * e1;
    const double ddq = -2.0 * e1 + 2.0 * di * e2;
    const double iq = 1.0 / q;
    const Vector3 g = iq * f0;
    const Vector3 dg = iq * ((-1.0 * f1) - dq * g);
    const Vector3 ddg = iq * ((2.0 * f2) - (2.0 * dq) * dg - ddq * g);
    return {f[i] + di * g, g + di * dg, 2.0 * dg + di * ddg};
}

}  // namespace

// Prepares what At can reuse from point to point and records the cost of one evaluation. A case
// that returns or breaks before setting path_ leaves it as it was, with the scheme's cost. Only
// the address of the curve is kept, and At reads knots and order through it, so the curve must
// outlive the form and stay unchanged.
JetForm::JetForm(const Curve& c) : curve_(&c) {
    // The schemes' costs, for the paths below that keep them.
    const double n = static_cast<double>(
        std::max({c.controlPoints.count, c.groupPoints.count, c.ExtendedPoints().count, 1}));
    const double order = static_cast<double>(std::max(KindOrder(c), WindowOrder(c) + 1));
    switch (c.kind) {
        case CurveKind::BSpline:
            cost_ = order * order;
            break;
        case CurveKind::Roeschel:
        case CurveKind::HermiteRoeschel:
            cost_ = order * order * order;
            break;
        default:
            cost_ = n * n;
            break;
    }
    switch (c.kind) {
        case CurveKind::Interpolation: {
            const NodeSet set = InterpolationNodes(c);
            if (set.nodes.size() < 2) return;
            std::vector<double> lambda;
            if (!fastform::BarycentricWeights(set.nodes, {}, lambda)) break;
            nodes_ = set.nodes;
            weights_ = std::move(lambda);
            for (const int i : set.indices) values_.push_back(c.controlPoints.At(i));
            path_ = Path::Barycentric;
            cost_ = static_cast<double>(nodes_.size());
            return;
        }
        case CurveKind::Bezier: {
            const std::vector<Vector3>& p = c.controlPoints.points;
            if (p.empty() || static_cast<int>(p.size()) != c.controlPoints.count) return;
            values_ = p;
            // Differences of the control points, without the degree factors n and n(n - 1), which
            // At applies. The tests are written as i + 1 < size because size - 1 would wrap round
            // for an empty list, as first_ is for a single point.
            for (std::size_t i = 0; i + 1 < p.size(); ++i) first_.push_back(p[i + 1] - p[i]);
            for (std::size_t i = 0; i + 1 < first_.size(); ++i) {
                second_.push_back(first_[i + 1] - first_[i]);
            }
            path_ = Path::Bernstein;
            cost_ = static_cast<double>(values_.size());
            return;
        }
        case CurveKind::Hermite: {
            // Single points at distinct nodes: the interpolant of those points.
            const std::vector<std::int32_t>& sizes = c.groupSizes.data;
            // Groups of size one hold no derivatives, so the barycentric form applies. With
            // derivatives present, or when no weights can be made, the Newton form below serves
            // instead.
            const bool single =
                sizes.size() >= 2 && c.nodes.data.size() >= sizes.size() &&
                sizes.size() == c.groupPoints.points.size() &&
                std::all_of(sizes.begin(), sizes.end(), [](std::int32_t s) { return s == 1; });
            std::vector<double> x(c.nodes.data.begin(),
                                  c.nodes.data.begin() + static_cast<std::ptrdiff_t>(sizes.size()));
            std::vector<double> lambda;
            if (single && fastform::BarycentricWeights(x, {}, lambda)) {
                nodes_ = std::move(x);
                weights_ = std::move(lambda);
                for (const Vector2& v : c.groupPoints.points) values_.push_back(v.ToHomogeneous());
                path_ = Path::Barycentric;
                cost_ = static_cast<double>(nodes_.size());
                return;
            }
            newton_ = GroupPolynomial(c);
            path_ = Path::Newton;
            cost_ = static_cast<double>(newton_.c.size());
            return;
        }
        case CurveKind::Taylor:
            newton_ = GroupPolynomial(c);
            path_ = Path::Newton;
            cost_ = static_cast<double>(newton_.c.size());
            return;
        case CurveKind::Roeschel: {
            if (!RoeschelBlends(c)) return;
            const int k = KindOrder(c);
            const int windows = c.LastExtendedIndex() - k + 1;
            // The product is formed in double, so large curves cannot overflow it. At k = 10 the
            // budget admits 500000 windows.
            if (windows < 1 || static_cast<double>(windows) * k * k > kWindowBudget) return;
            for (int w = 0; w < windows; ++w) {
                // Stored at position w for every window 0..n - k, the numbering At uses when it
                // looks up q - k + 1 + h.
                windows_.push_back(Lagrange(RoeschelWindow(c, w), c.ExtendedPoints()));
            }
            path_ = Path::RoeschelWindows;
            cost_ = 2.0 * k * k;
            return;
        }
        case CurveKind::HermiteRoeschel: {
            const int k = WindowOrder(c);
            const std::size_t windows = c.LocalGroupPoints().size();
            if (k == 0 || static_cast<double>(windows) * k * k > kWindowBudget) return;
            for (std::size_t w = 0; w < windows; ++w) {
                windows_.push_back(WindowPolynomial(c, static_cast<int>(w)));
            }
            path_ = Path::HermiteWindows;
            cost_ = 2.0 * k * k;
            return;
        }
        default:
            return;
    }
}

// Evaluates by the prepared path and otherwise falls through to HomogeneousJet, which works from
// the curve directly. The result has the same homogeneous form either way.
Jet<Vector3> JetForm::At(double t) const {
    const Curve& c = *curve_;
    switch (path_) {
        case Path::Barycentric:
            return BarycentricJet(nodes_, weights_, values_, t);
        case Path::Bernstein: {
            // Outside [0, 1] the Bernstein polynomials change sign: the scheme's own way.
            if (!(t >= 0.0 && t <= 1.0)) break;
            const int n = static_cast<int>(values_.size()) - 1;
            // Degree n - 2 once, then raised a degree at a time: B^(m+1)_i = (1 - t) B^m_i +
            // t B^m_(i-1).
            std::vector<double> basis;
            // The loop runs downwards so that b[i - 1] still holds the lower degree's value. At t
            // = 0.25, {1} becomes {0.75, 0.25}.
            const auto raise = [t](std::vector<double>& b) {
                b.push_back(0.0);
                for (std::size_t i = b.size() - 1; i > 0; --i)
                    b[i] = (1.0 - t) * b[i] + t * b[i - 1];
                b[0] = (1.0 - t) * b[0];
            };
            Jet<Vector3> r;
            // Each basis must match the degree of the list it weights: n - 2 for second
            // differences, n - 1 for first, n for the points. For n below 2 the start is {1},
            // which already has the right degree for n = 1's slope or for a single point, so the
            // steps that do not apply are skipped.
            BernsteinValues(std::max(n - 2, 0), t, basis);
            if (n >= 2) {
                r.d2 = static_cast<double>(n) * (n - 1) * Sum(basis, second_);
                raise(basis);
            }
            if (n >= 1) {
                r.d1 = static_cast<double>(n) * Sum(basis, first_);
                raise(basis);
            }
            r.v = Sum(basis, values_);
            return r;
        }
        case Path::Newton:
            return JetOf(newton_, t);
        // Follows RoeschelJet step by step, including the hold past tEnd, with the windows looked
        // up instead of built. A change to one has to be made in the other.
        case Path::RoeschelWindows: {
            const int k = KindOrder(c);
            const bool held = t > c.tEnd;
            const double s = RoeschelParameter(c, t);
            const int q = RoeschelSpan(c, s);
            std::vector<Jet<Vector3>> v(static_cast<std::size_t>(k));
            for (int h = 0; h < k; ++h) {
                v[static_cast<std::size_t>(h)] =
                    JetOf(windows_[static_cast<std::size_t>(q - k + 1 + h)], s);
            }
            Jet<Vector3> r = DeBoor(c.Knots().data.data(), q, k, v, [s](int) { return s; });
            if (held) r.d1 = r.d2 = Vector3();
            return r;
        }
        case Path::HermiteWindows: {
            const int k = WindowOrder(c);
            const int q = HermiteRoeschelSpan(c, t);
            std::vector<Jet<Vector3>> v(static_cast<std::size_t>(k));
            for (int h = 0; h < k; ++h) {
                v[static_cast<std::size_t>(h)] =
                    JetOf(windows_[static_cast<std::size_t>(q - k + 1 + h)], t);
            }
            return DeBoor(c.WindowKnots().data.data(), q, k, v, [t](int) { return t; });
        }
        case Path::Scheme:
            break;
    }
    return HomogeneousJet(c, t);
}

namespace {

// Spans r = first..last over the knots, cut to the curve's range.
std::vector<Span> KnotSpans(const std::vector<double>& u, int first, int last, double t0,
                            double t1) {
    std::vector<Span> out;
    for (int r = first; r <= last; ++r) {
        const double a = std::max(u[static_cast<std::size_t>(r)], t0);
        const double b = std::min(u[static_cast<std::size_t>(r + 1)], t1);
        if (a < b) out.push_back({r, a, b});
    }
    return out;
}

}  // namespace

// Cuts the curve into intervals on which it is a single polynomial. Index -1 marks a constant, 0
// the one polynomial of a kind without knot spans, and otherwise it is the knot index. The list
// always has at least one entry: if no span survives, the constant stands in.
std::vector<Span> Spans(const Curve& c) {
    const Span whole{0, c.tStart, c.tEnd};
    const Span constant{-1, c.tStart, c.tEnd};
    switch (c.kind) {
        case CurveKind::Interpolation:
            return {InterpolationNodes(c).nodes.empty() ? constant : whole};
        case CurveKind::Bezier:
            return {c.controlPoints.count < 1 ? constant : whole};
        case CurveKind::BSpline:
        case CurveKind::Nurbs: {
            if (!BSplineUsable(c)) return {constant};
            const int k = KindOrder(c);
            std::vector<Span> s =
                KnotSpans(c.Knots().data, k - 1, c.LastExtendedIndex(), c.tStart, c.tEnd);
            return s.empty() ? std::vector<Span>{constant} : s;
        }
        case CurveKind::Roeschel: {
            if (!RoeschelBlends(c)) return {constant};
            const int k = KindOrder(c);
            std::vector<Span> s =
                KnotSpans(c.Knots().data, k - 1, c.LastExtendedIndex() - k, c.tStart, c.tEnd);
            return s.empty() ? std::vector<Span>{constant} : s;
        }
        case CurveKind::Taylor:
        case CurveKind::Hermite:
            return {c.groupPoints.count < 1 ? constant : whole};
        case CurveKind::HermiteRoeschel: {
            const int k = WindowOrder(c);
            if (k == 0) return {constant};
            const int n = c.WindowKnots().count - 1;
            std::vector<Span> s = KnotSpans(c.WindowKnots().data, k - 1, n - k, c.tStart, c.tEnd);
            return s.empty() ? std::vector<Span>{constant} : s;
        }
        default:
            return {constant};
    }
}

namespace {

// Sum over the k windows active on span q of (B-spline of the window) * (its polynomial).
template <typename WindowAt>
std::vector<Vector3> BlendedBernstein(const double* u, int q, int k, double a, double b,
                                      WindowAt window) {
    const std::vector<std::vector<double>> basis = SpanBasisBernstein(u, q, k, a, b);
    // A B-spline of order k has degree k - 1 and a window has degree up to k, so the products
    // reach 2k - 1. For k = 3 that is degree 5 with 6 coefficients.
    const std::size_t degree = static_cast<std::size_t>(2 * k - 1);
    std::vector<Vector3> sum(degree + 1);
    for (int h = 0; h < k; ++h) {
        const Newton<Vector3> p = window(q - k + 1 + h);
        // A window with merged nodes has a lower degree. Raising each one to k gives all products
        // the same length, so they can be added coefficient by coefficient.
        const std::vector<Vector3> local =
            ElevateTo(ToBernstein(p, a, b), static_cast<std::size_t>(k));
        const std::vector<Vector3> term = Product(basis[static_cast<std::size_t>(h)], local);
        for (std::size_t i = 0; i <= degree; ++i) sum[i] = sum[i] + term[i];
    }
    return sum;
}

}  // namespace

// The homogeneous Bernstein coefficients of the curve's polynomial on one span from Spans of the
// same curve. The length is the degree plus one and differs by kind: k for B-splines, 2k for the
// blended kinds, and 1 for a constant.
std::vector<Vector3> SpanBernstein(const Curve& c, const Span& span) {
    if (span.index < 0) return {HomogeneousJet(c, span.a).v};
    const double a = span.a;
    const double b = span.b;
    switch (c.kind) {
        case CurveKind::Interpolation:
            return ToBernstein(Lagrange(InterpolationNodes(c), c.controlPoints), a, b);
        case CurveKind::Bezier:
            // The control points are already the coefficients over [0, 1], so a and b play no
            // part.
            return c.controlPoints.points;
        case CurveKind::BSpline:
        case CurveKind::Nurbs: {
            const int k = KindOrder(c);
            const int r = span.index;
            std::vector<Vector3> out(static_cast<std::size_t>(k));
            std::vector<Vector3> v(static_cast<std::size_t>(k));
            for (int i = 0; i < k; ++i) {
                for (int h = 0; h < k; ++h) {
                    v[static_cast<std::size_t>(h)] = c.ExtendedPoints().At(r - k + 1 + h);
                }
                // The blossom rule of SpanBasisBernstein applied to the control points themselves,
                // which needs k runs of the scheme instead of k * k.
                out[static_cast<std::size_t>(i)] = DeBoor(
                    c.Knots().data.data(), r, k, v, [&](int l) { return l <= k - 1 - i ? a : b; });
            }
            return out;
        }
        case CurveKind::Roeschel:
            return BlendedBernstein(
                c.Knots().data.data(), span.index, KindOrder(c), a, b,
                [&](int w) { return Lagrange(RoeschelWindow(c, w), c.ExtendedPoints()); });
        case CurveKind::Taylor:
        case CurveKind::Hermite:
            // The Newton form does not depend on the interval, so one polynomial is rewritten over
            // whatever [a, b] the span gives.
            return ToBernstein(GroupPolynomial(c), a, b);
        case CurveKind::HermiteRoeschel:
            return BlendedBernstein(c.WindowKnots().data.data(), span.index, WindowOrder(c), a, b,
                                    [&](int w) { return WindowPolynomial(c, w); });
        default:
            return {HomogeneousJet(c, a).v};
    }
}

}  // namespace lom::forms
