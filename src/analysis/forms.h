// Building blocks of the analysis layer: values with their derivatives, polynomials in
// Newton form, Bernstein coefficients, and for every curve kind the polynomial pieces its
// evaluation is made of. Each kind is taken apart step for step as src/curves evaluates it
// (the same spans, windows, merged nodes and clamps), so everything derived here belongs to
// the curve the editor draws. Plane data of kinds 5 to 7 are carried as homogeneous points:
// a point gets weight 1, a derivative vector weight 0, so the weight stays exactly 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "curves/curve.h"

namespace lom::forms {

// A value with its first and second derivative with respect to the curve parameter.
template <typename T>
struct Jet {
    T v{};
    T d1{};
    T d2{};
};

// (1 - a) p + a q, where a is affine in the parameter with slope da.
template <typename T>
T Mix(const T& p, const T& q, double a, double /*da*/) {
    return (1.0 - a) * p + a * q;
}
template <typename T>
Jet<T> Mix(const Jet<T>& p, const Jet<T>& q, double a, double da) {
    return {(1.0 - a) * p.v + a * q.v, (1.0 - a) * p.d1 + a * q.d1 + da * (q.v - p.v),
            (1.0 - a) * p.d2 + a * q.d2 + (2.0 * da) * (q.d1 - p.d1)};
}

// c[0] + (t - z[0]) (c[1] + (t - z[1]) (c[2] + ...)); z[j] belongs to c[j], the last node
// is not used.
template <typename T>
struct Newton {
    std::vector<double> z;
    std::vector<T> c;
};

template <typename T>
Jet<T> JetOf(const Newton<T>& p, double t) {
    Jet<T> r;
    if (p.c.empty()) return r;
    r.v = p.c.back();
    for (std::size_t j = p.c.size() - 1; j-- > 0;) {
        const double d = t - p.z[j];
        r.d2 = 2.0 * r.d1 + d * r.d2;
        r.d1 = r.v + d * r.d1;
        r.v = p.c[j] + d * r.v;
    }
    return r;
}

template <typename T>
T ValueOf(const Newton<T>& p, double t) {
    if (p.c.empty()) return T{};
    T v = p.c.back();
    for (std::size_t j = p.c.size() - 1; j-- > 0;) v = p.c[j] + (t - p.z[j]) * v;
    return v;
}

// The polynomial that takes at nodes[g] the value and derivatives given by group g
// (sizes[g] items: value, first derivative, ...), from confluent divided differences.
// When the sizes do not describe the items, the constant items[0], as the kernel of the
// Hermite kinds leaves it.
template <typename T>
Newton<T> HermiteNewton(std::span<const double> nodes, std::span<const std::int32_t> sizes,
                        std::span<const T> items) {
    Newton<T> p;
    std::int64_t total = 0;
    bool valid = !sizes.empty() && nodes.size() >= sizes.size();
    for (const std::int32_t s : sizes) {
        valid = valid && s >= 1;
        total += s;
    }
    if (!valid || total != static_cast<std::int64_t>(items.size())) {
        if (!items.empty()) {
            p.z = {0.0};
            p.c = {items[0]};
        }
        return p;
    }
    const std::size_t m = items.size();
    std::vector<std::size_t> groupStart(m);
    p.z.resize(m);
    p.c.resize(m);
    for (std::size_t g = 0, i = 0; g < sizes.size(); ++g) {
        const std::size_t first = i;
        for (std::int32_t j = 0; j < sizes[g]; ++j, ++i) {
            p.z[i] = nodes[g];
            groupStart[i] = first;
            p.c[i] = items[first];
        }
    }
    double factorial = 1.0;
    for (std::size_t level = 1; level < m; ++level) {
        factorial *= static_cast<double>(level);
        for (std::size_t i = m - 1; i >= level; --i) {
            if (groupStart[i] == groupStart[i - level]) {
                p.c[i] = (1.0 / factorial) * items[groupStart[i] + level];
            } else {
                p.c[i] = (1.0 / (p.z[i] - p.z[i - level])) * (p.c[i] - p.c[i - 1]);
            }
        }
    }
    return p;
}

// The value at t of HermiteNewton's polynomial as weights of the items: out[j] is its value
// for item j = 1 and every other item 0. One pass back through the divided differences
// (their adjoint), O(items^2) for all of them together, where building the polynomial of
// each unit item would be O(items^3).
std::vector<double> HermiteCardinals(std::span<const double> nodes,
                                     std::span<const std::int32_t> sizes, std::size_t items,
                                     double t);

double Binomial(int n, int k);

// Bernstein coefficients over [a, b] (s = (t - a) / (b - a)) of a polynomial in Newton form:
// Horner's scheme with every factor t - z[j] written as the linear Bernstein polynomial
// (a - z[j], b - z[j]).
template <typename T>
std::vector<T> ToBernstein(const Newton<T>& p, double a, double b) {
    if (p.c.empty()) return {};
    std::vector<T> r{p.c.back()};
    for (std::size_t j = p.c.size() - 1; j-- > 0;) {
        const double l0 = a - p.z[j];
        const double l1 = b - p.z[j];
        const std::size_t m = r.size() - 1;
        const double scale = 1.0 / static_cast<double>(m + 1);
        std::vector<T> next(m + 2);
        for (std::size_t i = 0; i <= m + 1; ++i) {
            T v{};
            if (i <= m) v = (static_cast<double>(m + 1 - i) * scale * l0) * r[i];
            if (i >= 1) v = v + (static_cast<double>(i) * scale * l1) * r[i - 1];
            next[i] = v + p.c[j];
        }
        r = std::move(next);
    }
    return r;
}

// Degree elevation by one: the same polynomial with one coefficient more.
template <typename T>
std::vector<T> Elevate(const std::vector<T>& b) {
    const std::size_t n = b.size() - 1;
    std::vector<T> r(n + 2);
    r[0] = b[0];
    r[n + 1] = b[n];
    for (std::size_t i = 1; i <= n; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(n + 1);
        r[i] = a * b[i - 1] + (1.0 - a) * b[i];
    }
    return r;
}

template <typename T>
std::vector<T> ElevateTo(std::vector<T> b, std::size_t degree) {
    while (b.size() < degree + 1) b = Elevate(b);
    return b;
}

// Bernstein coefficients of the product of two polynomials given by theirs.
template <typename T>
std::vector<T> Product(const std::vector<double>& f, const std::vector<T>& g) {
    const int m = static_cast<int>(f.size()) - 1;
    const int n = static_cast<int>(g.size()) - 1;
    std::vector<T> r(static_cast<std::size_t>(m + n + 1));
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double c = Binomial(m, i) * Binomial(n, j) / Binomial(m + n, i + j);
            r[static_cast<std::size_t>(i + j)] =
                r[static_cast<std::size_t>(i + j)] +
                (c * f[static_cast<std::size_t>(i)]) * g[static_cast<std::size_t>(j)];
        }
    }
    return r;
}

// de Boor's scheme over knots u for the span r of order k on v[h] = the value attached to
// index r - k + 1 + h. Level l runs at argument arg(l) (1 <= l < k): one argument for a
// point, different ones for a blossom. Afterwards v[l..k-1] hold level l's last values; a
// non-null `levels` receives every level.
template <typename T, typename Argument>
T DeBoor(const double* u, int r, int k, std::vector<T>& v, Argument arg,
         std::vector<std::vector<T>>* levels = nullptr) {
    if (levels != nullptr) levels->push_back(v);
    for (int l = 1; l < k; ++l) {
        const double t = arg(l);
        for (int h = k - 1; h >= l; --h) {
            const int i = r - k + 1 + h;
            const double width = u[i + k - l] - u[i];
            // The span holding t is never empty, so neither is this; the guard is the
            // evaluators' for data that were moved past their knots.
            const double a = width != 0.0 ? (t - u[i]) / width : 0.0;
            const double da = width != 0.0 ? 1.0 / width : 0.0;
            v[static_cast<std::size_t>(h)] =
                Mix(v[static_cast<std::size_t>(h - 1)], v[static_cast<std::size_t>(h)], a, da);
        }
        if (levels != nullptr) levels->emplace_back(v.begin() + l, v.end());
    }
    return v[static_cast<std::size_t>(k - 1)];
}

// The k B-splines of order k over u that are non-zero on span r, at t (Cox-de Boor);
// entry h belongs to index r - k + 1 + h.
std::vector<double> SpanBasis(const double* u, int r, int k, double t);

// Bernstein coefficients over [a, b] (inside span r) of the same k B-splines: entry h holds
// the k coefficients of index r - k + 1 + h, from blossoms.
std::vector<std::vector<double>> SpanBasisBernstein(const double* u, int r, int k, double a,
                                                    double b);

// ---- The kinds ------------------------------------------------------------------------

// The order the B-spline and Roeschel kinds work with (an order below 1 counts as 1).
int KindOrder(const Curve& c);

// Parameter values and the points that stand for them: runs of equal values count once,
// with the first point of the run, as the interpolating kinds evaluate them.
struct NodeSet {
    std::vector<double> nodes;
    std::vector<int> indices;  // control points (kind 1) or extended points (kind 4)
};

NodeSet InterpolationNodes(const Curve& c);
Newton<Vector3> Lagrange(const NodeSet& nodes, const PointList3& points);
// The Lagrange polynomials of the node set at t.
std::vector<double> LagrangeBasis(const std::vector<double>& nodes, double t);

bool BSplineUsable(const Curve& c);
int BSplineSpan(const Curve& c, double t);

bool RoeschelUsable(const Curve& c);
// Windows exist: otherwise the curve is its first extended point.
bool RoeschelBlends(const Curve& c);
// The parameter the kind evaluates at: t, but not beyond tEnd.
double RoeschelParameter(const Curve& c, double t);
int RoeschelSpan(const Curve& c, double t);
NodeSet RoeschelWindow(const Curve& c, int w);
// The control point an extended point copies.
int RoeschelSource(const Curve& c, int extended);

// Kinds 5 and 6: the one polynomial of the groups; kind 7: the one of window w.
Newton<Vector3> GroupPolynomial(const Curve& c);
// The window order of kind 7, 0 when the windows do not make a curve (which is then its
// first group point).
int WindowOrder(const Curve& c);
int HermiteRoeschelSpan(const Curve& c, double t);
Newton<Vector3> WindowPolynomial(const Curve& c, int w);
// Plane items of a group structure as homogeneous points: a group's first item is a point
// (weight 1), the rest are derivative vectors (weight 0).
std::vector<Vector3> HomogeneousItems(std::span<const Vector2> items,
                                      std::span<const std::int32_t> sizes);

// The curve's homogeneous point at t with its derivatives: weight 1 (and derivatives 0) for
// the polynomial kinds; (1, 0, 0) for a curve that the evaluation draws as the origin.
Jet<Vector3> HomogeneousJet(const Curve& c, double t);

// The jets of one curve at any number of parameters, each in time linear in the curve's
// data (HomogeneousJet builds the kind's polynomial again at every call): the interpolants
// of kinds 1 and 6 (single points) by the barycentric form, Bezier curves by their Bernstein
// values, kinds 5 and 6 by their Newton form, kinds 4 and 7 by their windows' Newton forms,
// all built once. The same values as HomogeneousJet to rounding; the curve must outlive it.
class JetForm {
  public:
    explicit JetForm(const Curve& c);
    Jet<Vector3> At(double t) const;
    // About how many arithmetic steps one At takes: the data's size for the linear forms,
    // the square of the order for de Boor's scheme, and so on.
    double Cost() const { return cost_; }

  private:
    enum class Path { Scheme, Barycentric, Bernstein, Newton, RoeschelWindows, HermiteWindows };
    const Curve* curve_;
    Path path_ = Path::Scheme;
    std::vector<double> nodes_;
    std::vector<double> weights_;
    // Barycentric: the values at the nodes; Bernstein: the control points and their first
    // and second differences.
    std::vector<Vector3> values_;
    std::vector<Vector3> first_;
    std::vector<Vector3> second_;
    Newton<Vector3> newton_;
    std::vector<Newton<Vector3>> windows_;
    double cost_ = 1.0;
};

// The n + 1 Bernstein polynomials of degree n at s in [0, 1], in O(n): from the largest by
// the ratios of neighbours, then divided by their sum (which is 1), so that no binomial and
// no power of s is formed and nothing overflows at any degree.
void BernsteinValues(int n, double s, std::vector<double>& out);

// A part of the parameter range on which the curve is one (rational) polynomial. index is
// the knot span (kinds 3, 4, 7), 0 for the kinds of one polynomial, -1 for a constant curve.
struct Span {
    int index = 0;
    double a = 0.0;
    double b = 0.0;
};

// The spans covering [tStart, tEnd], in order; empty spans are left out.
std::vector<Span> Spans(const Curve& c);
// Homogeneous Bernstein coefficients of the curve over one of its spans.
std::vector<Vector3> SpanBernstein(const Curve& c, const Span& span);

}  // namespace lom::forms
