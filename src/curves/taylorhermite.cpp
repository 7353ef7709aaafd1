// Taylor curves (one point with its derivatives, expanded about t0) and Hermite curves (the
// polynomial through several such groups at distinct nodes), plus the kernels that the
// Hermite Roeschel curves build on.
//
// The group data come straight from drawing files, so nothing here trusts them: sizes
// that do not fit the items leave the items as they are, nodes closer than kMinSpan are
// not divided by, and results that overflow are clipped to finite values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "curves/curve.h"
#include "curves/fastform.h"
#include "curves/hermitescratch.h"
#include "curves/scratch.h"

namespace lom {

namespace hermite {

namespace {

double SaturatedValue(double v) {
    constexpr double kMax = std::numeric_limits<double>::max();
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -kMax, kMax);
}

}  // namespace

Vector2 Saturated(Vector2 v) {
    return {SaturatedValue(v.x), SaturatedValue(v.y)};
}

Vector2 SaturatedSum(Vector2 a, Vector2 b) {
    return Saturated(a + b);
}

void TaylorInPlace(double t, double tau, std::span<Vector2> items) {
    const double d = t - tau;
    const std::size_t q = items.empty() ? 0 : items.size() - 1;
    // Horner with the factorials folded in: the higher items are scaled by d / (p + 1) as
    // soon as item p is final.
    for (std::size_t p = 1; p <= q; ++p) {
        items[p] = items[p - 1] + d * items[p];
        const double f = d / static_cast<double>(p + 1);
        for (std::size_t j = p + 1; j <= q; ++j) items[j] = f * items[j];
    }
    for (Vector2& v : items) v = Saturated(v);
}

bool HermiteInPlace(double t, std::span<Vector2> items, std::span<const double> nodes,
                    std::span<const std::int32_t> sizes) {
    if (sizes.empty() || nodes.size() < sizes.size()) return false;
    std::int64_t total = 0;
    for (const std::int32_t s : sizes) {
        if (s < 1) return false;
        total += s;
    }
    if (total != static_cast<std::int64_t>(items.size())) return false;

    // Each group becomes its Taylor polynomials, highest degree first: item r + i then
    // interpolates the items r + i .. r + s - 1 of the group.
    std::size_t r = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const auto block = items.subspan(r, static_cast<std::size_t>(sizes[g]));
        TaylorInPlace(t, nodes[g], block);
        std::reverse(block.begin(), block.end());
        r += block.size();
    }

    // Add the items of group g one at a time. items[i] for i <= top interpolates items
    // i .. J (J the item just added); the items of group g still hold their Taylor values
    // until they are used.
    auto blend = [t](Vector2 a, Vector2 b, double s, double e) {
        return Curve::NevilleBlend(a, b, s, e, t);
    };
    std::size_t top = static_cast<std::size_t>(sizes[0]) - 1;
    for (std::size_t g = 1; g < sizes.size(); ++g) {
        const std::size_t s = static_cast<std::size_t>(sizes[g]);
        const std::size_t prevSize = static_cast<std::size_t>(sizes[g - 1]);
        for (std::size_t j = 0; j < s; ++j) {
            items[top] = blend(items[top], items[top + s - j], nodes[g - 1], nodes[g]);
            for (std::size_t k = 1; k < prevSize; ++k) {
                items[top - k] = blend(items[top - k], items[top - k + 1], nodes[g - 1], nodes[g]);
            }
            std::size_t pos = top;
            for (std::size_t h = g - 1; h-- > 0;) {
                pos -= static_cast<std::size_t>(sizes[h + 1]);
                for (std::size_t k = 0; k < static_cast<std::size_t>(sizes[h]); ++k) {
                    items[pos - k] = blend(items[pos - k], items[pos - k + 1], nodes[h], nodes[g]);
                }
            }
        }
        top += s;
    }
    items[0] = Saturated(items[0]);
    return true;
}

void FillGroupControlPoints(const PointList2& items, std::span<const std::int32_t> sizes,
                            PointList3& out) {
    out.Reset(items.count, items.color, items.lineWidth, 1);
    std::int64_t r = 0;
    std::size_t g = 0;
    while (r < items.count) {
        std::int64_t s = g < sizes.size() ? sizes[g] : 1;
        s = std::clamp<std::int64_t>(s, 1, items.count - r);
        const int first = static_cast<int>(r);
        const Vector2 point = items.At(first);
        out.At(first) = point.ToHomogeneous();
        for (int j = first + 1; j < first + s; ++j) {
            out.At(j) = SaturatedSum(point, items.At(j)).ToHomogeneous();
        }
        r += s;
        ++g;
    }
}

}  // namespace hermite

void Curve::ComputeTaylor(double t0, const PointList2& groups, const CurveSettings& settings) {
    samples_.Clear();
    groupPoints.Assign(groups);
    lastIndex = groupPoints.count - 1;
    const std::int32_t wholeGroup[] = {groupPoints.count};
    hermite::FillGroupControlPoints(groupPoints, wholeGroup, controlPoints);

    StoreSettings(settings);
    kind = CurveKind::Taylor;
    CheckSettings(false);

    knots.Resize(1);
    knots.At(0) = t0;
    tStart = t0 - 1.0;
    tEnd = t0 + 1.0;
    BuildTaylorForm();
}

void Curve::ComputeHermite(const PointList2& groups, const DoubleArray& groupNodes,
                           const IntArray& sizes, const CurveSettings& settings) {
    samples_.Clear();
    groupPoints.Assign(groups);
    groupSizes.Assign(sizes);
    nodes.Assign(groupNodes);
    lastIndex = groupPoints.count - 1;
    lastGroupIndex = groupSizes.count - 1;
    hermite::FillGroupControlPoints(groupPoints, groupSizes.data, controlPoints);

    StoreSettings(settings);
    kind = CurveKind::Hermite;
    CheckSettings(false);

    // The range needs the first and last node; a curve without them (copied from one that
    // never had group data) gets the unit range about 0.
    const int m = lastGroupIndex;
    if (m >= 1 && m < nodes.count) {
        tStart = nodes.At(0);
        tEnd = nodes.At(m);
    } else {
        const double centre = nodes.count > 0 ? nodes.At(0) : 0.0;
        tStart = centre - 1.0;
        tEnd = centre + 1.0;
    }
    BuildHermiteForm();
}

// The confluent barycentric form. With omega(t) = prod_g (t - x_g)^{s_g}, the Hermite
// polynomial p has p / omega = sum_g sum_{m=1..s_g} a_{g,m} / (t - x_g)^m and 1 / omega the
// same with b_{g,m}; p is the quotient of the two sums, which needs no product of node
// distances at evaluation time and does not overflow where the Neville scheme does. With
// r_g = prod_{j != g} (t - x_j)^{-s_j} = sum_l rho_{g,l} (t - x_g)^l:
//   b_{g,m} = rho_{g,s_g-m},  a_{g,m} = sum_{j=0..s_g-m} c_{g,j} rho_{g,s_g-m-j},
// c_{g,j} the j-th derivative over j!. rho_{g,0} are the barycentric weights; the higher
// terms come from log r_g = sum_l ((-1)^l / l) sum_{j != g} s_j (x_g - x_j)^-l (t - x_g)^l.
// Distances are scaled to a range of 2 so the powers stay balanced. Stored per group, per
// m: (a.x, a.y, b); when every group is one item, as the rows of SingleSums instead.
void Curve::BuildHermiteForm() {
    ClearFastForm();
    const int groups = groupSizes.count;
    if (groups < 1 || nodes.count < groups) return;
    std::int64_t total = 0;
    for (int g = 0; g < groups; ++g) {
        if (groupSizes.At(g) < 1) return;
        total += groupSizes.At(g);
    }
    if (total != groupPoints.count) return;
    for (const Vector2& v : groupPoints.points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    }
    std::vector<double> x(nodes.data.begin(), nodes.data.begin() + groups);
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    if (!std::isfinite(sorted.front()) || !std::isfinite(sorted.back())) return;
    // Nodes the old scheme cannot tell apart keep its special handling.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (!(sorted[i] - sorted[i - 1] >= hermite::kMinSpan)) return;
    }
    const double lo = sorted.front(), hi = sorted.back();
    const double scale = hi > lo ? 2.0 / (hi - lo) : 1.0;
    const std::span<const int> sizes(groupSizes.data.data(), static_cast<std::size_t>(groups));
    std::vector<double> rho0;
    std::int64_t exponent = 0;
    if (!fastform::BarycentricWeights(x, sizes, rho0, scale, &exponent)) return;

    fast.coefficients.resize(static_cast<std::size_t>(3 * total));
    // One item a group: the plain second barycentric form, kept as three rows (all a.x, all
    // a.y, all b) for the paired loop of SingleSums.
    const bool rows = total == groups;
    std::vector<long double> sigma, e, c;
    std::size_t out = 0;  // the (a.x, a.y, b) triples written
    int item = 0;
    for (int g = 0; g < groups; ++g) {
        const int s = sizes[static_cast<std::size_t>(g)];
        sigma.assign(static_cast<std::size_t>(s), 0.0L);
        for (int j = 0; j < groups && s > 1; ++j) {
            if (j == g) continue;
            const long double inverse =
                1.0L / ((static_cast<long double>(x[static_cast<std::size_t>(g)]) -
                         x[static_cast<std::size_t>(j)]) *
                        scale);
            long double power = 1.0L;
            for (int l = 1; l < s; ++l) {
                power *= inverse;
                sigma[static_cast<std::size_t>(l)] += sizes[static_cast<std::size_t>(j)] * power;
            }
        }
        for (int l = 1; l < s; ++l) {
            sigma[static_cast<std::size_t>(l)] *= (l % 2 == 0 ? 1.0L : -1.0L) / l;
        }
        // e = exp of the series: e_n = (1/n) sum_{l=1..n} l sigma_l e_{n-l}.
        e.assign(static_cast<std::size_t>(s), 0.0L);
        e[0] = rho0[static_cast<std::size_t>(g)];
        for (int n = 1; n < s; ++n) {
            long double sum = 0.0L;
            for (int l = 1; l <= n; ++l) {
                sum += l * sigma[static_cast<std::size_t>(l)] * e[static_cast<std::size_t>(n - l)];
            }
            e[static_cast<std::size_t>(n)] = sum / n;
        }
        // Derivatives with respect to the scaled variable, over j!.
        c.assign(static_cast<std::size_t>(2 * s), 0.0L);
        long double factor = 1.0L;
        for (int j = 0; j < s; ++j) {
            if (j > 0) factor *= 1.0L / (static_cast<long double>(scale) * j);
            const Vector2 v = groupPoints.At(item + j);
            c[static_cast<std::size_t>(2 * j)] = v.x * factor;
            c[static_cast<std::size_t>(2 * j + 1)] = v.y * factor;
        }
        for (int m = 1; m <= s; ++m) {
            long double ax = 0.0L, ay = 0.0L;
            for (int j = 0; j <= s - m; ++j) {
                const long double r = e[static_cast<std::size_t>(s - m - j)];
                ax += c[static_cast<std::size_t>(2 * j)] * r;
                ay += c[static_cast<std::size_t>(2 * j + 1)] * r;
            }
            const double v[3] = {static_cast<double>(ax), static_cast<double>(ay),
                                 static_cast<double>(e[static_cast<std::size_t>(s - m)])};
            for (std::size_t k = 0; k < 3; ++k) {
                if (!std::isfinite(v[k])) {
                    ClearFastForm();
                    return;
                }
                fast.coefficients[rows ? k * static_cast<std::size_t>(groups) + out : 3 * out + k] =
                    v[k];
            }
            ++out;
        }
        item += s;
    }
    fast.nodes = std::move(x);
    fast.sizes.assign(sizes.begin(), sizes.end());
    const double reach = hi - lo;
    fast.low = lo - reach;
    fast.high = hi + reach;
    fast.scale = scale;
    fast.exponent = exponent;
    fast.degree = static_cast<int>(total) - 1;
    fast.items = static_cast<int>(total);
    fast.kind = CurveKind::Hermite;
}

namespace {

// The sums (sx, sy) and sb of the quotient form into ax, ay, b, with the rounding bound
// from the sums of the terms' magnitudes mx, my, mb: the error of a component of
// p = sum a / sum b is about (m_a + |p| m_b) / |b| rounding errors per step, `steps` being
// the groups' Horner lengths plus the additions. False when a sum is not finite or sb is 0.
LOM_INLINE bool Quotient(double sx, double sy, double sb, double mx, double my, double mb,
                         int steps, double& ax, double& ay, double& b, double& error) {
    ax = sx;
    ay = sy;
    b = sb;
    if (!(std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sb) && sb != 0.0 &&
          std::isfinite(mx + my + mb))) {
        return false;
    }
    const double px = std::fabs(sx / sb), py = std::fabs(sy / sb), ab = std::fabs(sb);
    const double ex = (mx + px * mb) / (ab * std::max(1.0, px));
    const double ey = (my + py * mb) / (ab * std::max(1.0, py));
    error = std::max(ex, ey) * steps;
    return true;
}

// The two sums of the confluent barycentric form at t, (sum a) in ax, ay and (sum b) in b,
// and their rounding bound relative to max(1, |p(t)|) in units of the rounding error.
// With `near` a group index, every term is multiplied by that group's (t - x)^s, so its
// own terms are a polynomial in t - x and do not overflow close to its node.
LOM_INLINE bool ConfluentSums(const double* x, const int* sizes, const double* c, int groups,
                              double scale, double t, int near, double& ax, double& ay, double& b,
                              double& error) {
    double nearFactor = 1.0;
    if (near >= 0) {
        const double d = (t - x[near]) * scale;
        for (int i = 0; i < sizes[near]; ++i) nearFactor *= d;
    }
    double sx = 0.0, sy = 0.0, sb = 0.0;
    // The same sums over the magnitudes of every term.
    double mx = 0.0, my = 0.0, mb = 0.0;
    int longest = 1;
    for (int g = 0; g < groups; ++g) {
        const int s = sizes[g];
        if (s > longest) longest = s;
        const double d = (t - x[g]) * scale;
        double vx, vy, vb, ux, uy, ub;
        if (g == near) {
            // sum_m a_m d^(s-m), highest power first.
            const double ad = std::fabs(d);
            vx = c[0], vy = c[1], vb = c[2];
            ux = std::fabs(vx), uy = std::fabs(vy), ub = std::fabs(vb);
            for (int m = 1; m < s; ++m) {
                vx = vx * d + c[3 * m];
                vy = vy * d + c[3 * m + 1];
                vb = vb * d + c[3 * m + 2];
                ux = ux * ad + std::fabs(c[3 * m]);
                uy = uy * ad + std::fabs(c[3 * m + 1]);
                ub = ub * ad + std::fabs(c[3 * m + 2]);
            }
        } else {
            const double r = 1.0 / d;
            const double ar = std::fabs(r);
            const double* p = c + 3 * (s - 1);
            vx = p[0], vy = p[1], vb = p[2];
            ux = std::fabs(vx), uy = std::fabs(vy), ub = std::fabs(vb);
            for (int m = s - 2; m >= 0; --m) {
                p -= 3;
                vx = vx * r + p[0];
                vy = vy * r + p[1];
                vb = vb * r + p[2];
                ux = ux * ar + std::fabs(p[0]);
                uy = uy * ar + std::fabs(p[1]);
                ub = ub * ar + std::fabs(p[2]);
            }
            const double f = r * nearFactor;
            const double af = std::fabs(f);
            vx *= f;
            vy *= f;
            vb *= f;
            ux *= af;
            uy *= af;
            ub *= af;
        }
        sx += vx;
        sy += vy;
        sb += vb;
        mx += ux;
        my += uy;
        mb += ub;
        c += 3 * s;
    }
    return Quotient(sx, sy, sb, mx, my, mb, longest + 2, ax, ay, b, error);
}

// ConfluentSums for groups of one item each, two groups at a time: c holds the rows
// a.x, a.y and b of the groups. With `near`, every term is multiplied by that group's
// distance, which makes its own factor exactly 1.
LOM_INLINE bool SingleSums(const double* x, const double* c, int groups, double scale, double t,
                           int near, double& ax, double& ay, double& b, double& error) {
    using fastform::Load2;
    using fastform::V2;
    const double* cx = c;
    const double* cy = c + groups;
    const double* cb = c + 2 * groups;
    const double nearFactor = near >= 0 ? (t - x[near]) * scale : 1.0;
    if (nearFactor == 0.0) {
        // On the node: the curve is its point.
        ax = cx[near];
        ay = cy[near];
        b = cb[near];
        error = 0.0;
        return std::isfinite(ax) && std::isfinite(ay) && std::isfinite(b) && b != 0.0;
    }
    const V2 tt = {t, t}, ss = {scale, scale}, ff = {nearFactor, nearFactor};
    V2 sx = {0, 0}, sy = {0, 0}, sb = {0, 0}, mx = {0, 0}, my = {0, 0}, mb = {0, 0};
    const auto magnitude = [](V2 v) { return v > -v ? v : -v; };
    const int pairs = groups / 2 * 2;
    for (int g = 0; g < pairs; g += 2) {
        const V2 r = ff / ((tt - Load2(x + g)) * ss);
        const V2 vx = Load2(cx + g) * r, vy = Load2(cy + g) * r, vb = Load2(cb + g) * r;
        sx += vx;
        sy += vy;
        sb += vb;
        mx += magnitude(vx);
        my += magnitude(vy);
        mb += magnitude(vb);
    }
    double tx = sx[0] + sx[1], ty = sy[0] + sy[1], tb = sb[0] + sb[1];
    double ux = mx[0] + mx[1], uy = my[0] + my[1], ub = mb[0] + mb[1];
    if (pairs < groups) {
        const int g = pairs;
        const double r = nearFactor / ((t - x[g]) * scale);
        const double vx = cx[g] * r, vy = cy[g] * r, vb = cb[g] * r;
        tx += vx;
        ty += vy;
        tb += vb;
        ux += std::fabs(vx);
        uy += std::fabs(vy);
        ub += std::fabs(vb);
    }
    return Quotient(tx, ty, tb, ux, uy, ub, 3, ax, ay, b, error);
}

// Evaluations whose rounding bound exceeds this many rounding errors go to the first
// form: the quotient form loses digits where the polynomial is far larger than its data
// (out past the nodes, between equally spaced nodes of a high degree, or between nodes with
// wild derivatives).
constexpr double kMaxRoundings = 200;

// The first (modified Lagrange) form from the sums of the second: p = omega(t) 2^e sum a,
// omega(t) = prod_g ((t - x_g) scale)^s_g without the factor of group `near` (the sums of
// that group already carry it), 2^e the power of two the weights were scaled by. Backward
// stable at any nodes, as the Neville scheme is, at O(n) a point; omega is kept as a
// mantissa and a power of two so that no node count overflows it. False when a value is
// not finite.
LOM_INLINE bool FirstForm(const double* x, const int* sizes, int groups, double scale,
                          std::int64_t exponent, double t, int near, double ax, double ay,
                          Vector2& out) {
    double m = 1.0;
    std::int64_t e = exponent;
    constexpr double kHigh = 0x1p500, kLow = 0x1p-500;
    for (int g = 0; g < groups; ++g) {
        if (g == near) continue;
        const double d = (t - x[g]) * scale;
        for (int i = 0; i < sizes[g]; ++i) {
            m *= d;
            const double a = std::fabs(m);
            if (a > kHigh || a < kLow) {
                int ex = 0;
                m = std::frexp(m, &ex);
                e += ex;
            }
        }
    }
    if (m == 0.0) {
        out = {};
        return true;
    }
    int ex = 0;
    m = std::frexp(m, &ex);
    e += ex;
    // ldexp of the product with the mantissa: each factor may be large, the product not.
    const auto scaled = [&](double v) {
        const double f = m * v;
        if (f == 0.0) return 0.0;
        int fe = 0;
        const double fm = std::frexp(f, &fe);
        const std::int64_t total = e + fe;
        if (total > 2000)
            return f > 0.0 ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity();
        if (total < -2000) return 0.0;
        return std::ldexp(fm, static_cast<int>(total));
    };
    out = {scaled(ax), scaled(ay)};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

Vector2 Curve::HermitePointAt(double t) const {
    // The kernel itself copes with groups that do not fit the items.
    if (groupPoints.count < 1) return {};
    if (fast.kind == CurveKind::Hermite && fast.items == groupPoints.count && t >= fast.low &&
        t <= fast.high) {
        const int groups = static_cast<int>(fast.nodes.size());
        const double* x = fast.nodes.data();
        const int* sizes = fast.sizes.data();
        const double* c = fast.coefficients.data();
        const bool single = fast.items == groups;
        const auto sums = [&](int near, double& ax, double& ay, double& b, double& error) {
            return single
                       ? SingleSums(x, c, groups, fast.scale, t, near, ax, ay, b, error)
                       : ConfluentSums(x, sizes, c, groups, fast.scale, t, near, ax, ay, b, error);
        };
        double ax, ay, b, error;
        int near = -1;
        bool done = sums(near, ax, ay, b, error);
        if (!done) {
            // Close to a node: again with that node's terms as a polynomial.
            near = 0;
            for (int g = 1; g < groups; ++g) {
                if (std::fabs(t - x[g]) < std::fabs(t - x[near])) near = g;
            }
            done = sums(near, ax, ay, b, error);
        }
        if (done && error <= kMaxRoundings) return hermite::Saturated({ax / b, ay / b});
        // The first form needs the numerator sums only: also where the denominator's
        // cancelled to 0.
        Vector2 first;
        if (std::isfinite(ax) && std::isfinite(ay) &&
            FirstForm(x, sizes, groups, fast.scale, fast.exponent, t, near, ax, ay, first)) {
            return hermite::Saturated(first);
        }
    }
    // The kernel works in place: on the stack up to 64 items.
    detail::Scratch<Vector2> scratch(groupPoints.count);
    const std::span<Vector2> work = scratch.Span();
    std::copy(groupPoints.points.begin(), groupPoints.points.end(), work.begin());
    hermite::HermiteInPlace(t, work, nodes.data, groupSizes.data);
    return work[0];
}

void Curve::EvaluateTaylor(double t, double tau, PointList2& list) {
    hermite::TaylorInPlace(t, tau, list.points);
}

Vector2 Curve::NevilleBlend(Vector2 a, Vector2 b, double s, double e, double t) {
    const double span = e - s;
    // Nodes this close cannot be told apart: keep the interpolant built so far.
    if (!(std::fabs(span) >= hermite::kMinSpan)) return a;
    const double wa = e - t;
    const double wb = t - s;
    return {(wa * a.x + wb * b.x) / span, (wa * a.y + wb * b.y) / span};
}

void Curve::EvaluateHermite(double t, PointList2& list, const DoubleArray& nodeValues,
                            const IntArray& sizes) {
    hermite::HermiteInPlace(t, list.points, nodeValues.data, sizes.data);
}

}  // namespace lom
