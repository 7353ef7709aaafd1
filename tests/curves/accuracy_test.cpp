// The linear-time evaluation of every kind against the quadratic schemes it replaced,
// written out here as oracles, on random curves of up to 40 points; and the Hermite curve
// of many one-point groups against the function its Chebyshev data come from.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "curve_fixtures.h"
#include "curves/curve.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

// The oracles' reference precision: exact to far below double rounding for these sizes.
using Quad = __float128;

// Largest difference relative to max(1, |reference|).
double RelativeDifference(Vector2 a, Vector2 b) {
    // The second argument is the reference and sets the scale, so the order of arguments matters.
    // With b = (200, 3) and an error of 0.002 the result is 1e-5; with coordinates below 1 the
    // error counts as absolute.
    const double size = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
    const double d = std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / size;
    // Callers gather the worst error with std::max(worst, d), which returns `worst` when d is NaN.
    // As HUGE_VAL it fails the bound instead.
    return std::isnan(d) ? HUGE_VAL : d;
}

// The first component is the weight, by which the other two are divided.
Vector2 Project(Vector3 h) {
    return h.FromHomogeneous();
}

// Aitken-Neville on homogeneous points through the first point of each run of equal
// parameters, in the precision T.
template <typename T>
Vector2 NevilleOracle(const Curve& c, double t) {
    // A homogeneous point in the precision T, the weight first as in Vector3.
    struct H {
        T w, x, y;
    };
    std::vector<H> q;
    std::vector<T> u;
    for (int i = 0; i < c.controlPoints.count; ++i) {
        // Equal parameters would make a denominator in the scheme zero. With the knots 0, 1, 1, 2
        // the points 0, 1 and 3 are used.
        if (!u.empty() && c.Knots().At(i) == u.back()) continue;
        const Vector3 p = c.controlPoints.At(i);
        q.push_back({p.x, p.y, p.z});
        u.push_back(c.Knots().At(i));
    }
    // The curve needs at least one control point, since the unsigned subtraction would wrap around
    // on an empty list.
    const std::size_t m = q.size() - 1;
    for (std::size_t i = 1; i <= m; ++i) {
        // After pass i, q[j] is the interpolant through nodes j to j + i. Going up in j matters:
        // q[j + 1] must still hold the value of the previous pass when q[j] is overwritten.
        for (std::size_t j = 0; j + i <= m; ++j) {
            // The factor is 0 at u[j] and 1 at u[j + i], so the result meets both end points of
            // its range.
            const T a = (t - u[j]) / (u[j + i] - u[j]);
            q[j] = {(1 - a) * q[j].w + a * q[j + 1].w, (1 - a) * q[j].x + a * q[j + 1].x,
                    (1 - a) * q[j].y + a * q[j + 1].y};
        }
    }
    // Rounding to double waits until here, so the scheme itself runs in T and just the final
    // division by the weight is done in doubles.
    return Project(Vector3(static_cast<double>(q[0].w), static_cast<double>(q[0].x),
                           static_cast<double>(q[0].y)));
}

// The windows of every k + 1 extended points interpolated by Neville, blended by de Boor,
// in the precision T.
template <typename T>
Vector2 RoeschelOracle(const Curve& c, double t) {
    struct H {
        T w, x, y;
    };
    auto hom = [](Vector3 p) { return H{p.x, p.y, p.z}; };
    auto blend = [](T a, H p, T b, H q) {
        return H{a * p.w + b * q.w, a * p.x + b * q.x, a * p.y + b * q.y};
    };
    const int N = c.LastExtendedIndex();
    const int k = c.order < 1 ? 1 : c.order;
    const std::vector<double>& u = c.Knots().data;
    // With fewer extended points no span has k full windows around it, and the curve is taken to
    // be its first extended point.
    if (N < 2 * k - 1) return Project(c.ExtendedPoints().At(0));
    // The parameter is held at the end of the curve but not at its start, where the first span is
    // continued outwards.
    t = std::min(t, c.tEnd);
    // The search covers knots k to N - k, so q lies between k - 1 and N - k. The windows used
    // below then start at 0 or later and end at N or earlier. For k = 3 and N = 8, q runs from 2
    // to 5 and the windows stay within 0 to 8.
    const int q =
        static_cast<int>(std::upper_bound(u.begin() + k, u.begin() + N - k + 1, t) - u.begin()) - 1;
    std::vector<H> value;
    for (int j = 0; j < k; ++j) {
        const int w = q - j;
        // If the window starts inside a run of equal knots, the run's first point stands for it,
        // even when that point lies before the window.
        int first = w;
        while (first > 0 && u[first - 1] == u[w]) --first;
        std::vector<H> window = {hom(c.ExtendedPoints().At(first))};
        std::vector<T> node = {u[w]};
        for (int i = w + 1; i <= w + k; ++i) {
            // A repeated knot adds no node, as the differences below must not be zero. If all
            // knots of a window are equal, one point remains and the window is constant.
            if (u[i] == node.back()) continue;
            window.push_back(hom(c.ExtendedPoints().At(i)));
            node.push_back(u[i]);
        }
        // Neville's scheme in place, as above: window[0] ends up as the window's interpolant at t.
        for (std::size_t r = 1; r < window.size(); ++r) {
            for (std::size_t i = 0; i + r < window.size(); ++i) {
                const T a = (t - node[i]) / (node[i + r] - node[i]);
                window[i] = blend(a, window[i + 1], 1 - a, window[i]);
            }
        }
        // The values are stored backwards: value[j] belongs to the window starting at q - j.
        value.push_back(window[0]);
    }
    // For k = 3 the first round leaves two values and the second leaves one.
    for (int r = 1; r < k; ++r) {
        for (int i = 0; i < k - r; ++i) {
            const T ui = u[q - i];
            // Each knot span used here contains the one from u[q] to u[q + 1], so the denominator
            // is not zero as long as those two knots differ.
            const T b = (t - ui) / (u[q - i + k - r] - ui);
            // The factor b goes to value[i], the window that starts later, because a higher index
            // means an earlier window.
            value[i] = blend(b, value[i], 1 - b, value[i + 1]);
        }
    }
    return Project(Vector3(static_cast<double>(value[0].w), static_cast<double>(value[0].x),
                           static_cast<double>(value[0].y)));
}

// The Hermite polynomial of the groups by divided differences on the nodes repeated by
// their group sizes, in the precision T (the data must describe the items).
template <typename T>
Vector2 HermiteOracle(double t, const PointList2& items, const DoubleArray& nodes,
                      const IntArray& sizes) {
    std::vector<T> z, fx, fy;
    std::vector<int> group;
    std::vector<int> first;
    // For the sizes 2, 1 and the nodes 0, 1 this gives z = 0, 0, 1 and group = 0, 0, 2: group
    // holds, for each row, the index of its group's first item.
    for (int g = 0, i = 0; g < sizes.count; ++g) {
        for (int j = 0; j < sizes.At(g); ++j, ++i) {
            z.push_back(nodes.At(g));
            group.push_back(i - j);
        }
    }
    const std::size_t n = z.size();
    // Column j of the table in place: f[z_i .. z_{i+j}].
    std::vector<T> dx(n), dy(n), cx(n), cy(n);
    // Column 0 takes the group's first item in every row of the group, because that item is the
    // value and the later ones are derivatives.
    for (std::size_t i = 0; i < n; ++i) {
        dx[i] = items.At(group[i]).x;
        dy[i] = items.At(group[i]).y;
    }
    cx[0] = dx[0];
    cy[0] = dy[0];
    T factorial = 1;
    for (std::size_t j = 1; j < n; ++j) {
        factorial *= static_cast<T>(j);
        for (std::size_t i = 0; i + j < n; ++i) {
            // Equal ends mean that all nodes between them are equal, so the difference is the j-th
            // derivative over j!. The group then has more than j items, which keeps the index
            // inside it; this relies on neighbouring groups having different nodes.
            if (z[i + j] == z[i]) {
                const Vector2 d = items.At(group[i] + static_cast<int>(j));
                dx[i] = d.x / factorial;
                dy[i] = d.y / factorial;
            } else {
                // dx[i + 1] still holds the previous column because i goes up. With z = 0, 0, 1,
                // the x values 0 and 1 at the nodes and slope 1 at 0, column 1 is 1, 1 and column
                // 2 is 0, so the polynomial is x = t.
                dx[i] = (dx[i + 1] - dx[i]) / (z[i + j] - z[i]);
                dy[i] = (dy[i + 1] - dy[i]) / (z[i + j] - z[i]);
            }
        }
        // The top entry of each column is a coefficient of the Newton form.
        cx[j] = dx[0];
        cy[j] = dy[0];
    }
    T x = cx[n - 1], y = cy[n - 1];
    // Nested multiplication from the highest coefficient down. The test decrements the unsigned j
    // before the body runs, so the body sees n - 2 down to 0 and is skipped for a single node.
    for (std::size_t j = n - 1; j-- > 0;) {
        x = x * (t - z[j]) + cx[j];
        y = y * (t - z[j]) + cy[j];
    }
    return {static_cast<double>(x), static_cast<double>(y)};
}

// The Hermite interpolants of the windows blended by de Boor over the window knots, the
// windows by the confluent Neville kernel or, with T, by divided differences in T.
template <typename T = void>
Vector2 HermiteRoeschelOracle(const Curve& c, double t) {
    // The degree is read off the first window, so the curve must have at least one; the caller
    // skips curves without windows.
    const int k = c.LocalGroupPoints().front().count - 1;
    const std::vector<double>& v = c.WindowKnots().data;
    const int bigN = c.WindowKnots().count - 1;
    const int above =
        static_cast<int>(std::upper_bound(v.begin(), v.begin() + (bigN - k + 1), t) - v.begin());
    // Below the first usable knot q stays at k - 1, so the earliest window used has index 0. Since
    // `above` is at most bigN - k + 1, q is at most bigN - k.
    const int q = std::max(above - 1, k - 1);
    std::vector<Vector2> s;
    for (int j = 0; j < k; ++j) {
        const std::size_t w = static_cast<std::size_t>(q - k + 1 + j);
        if constexpr (std::is_void_v<T>) {
            // EvaluateHermite works in place and leaves the point at index 0, so it is given a
            // copy of the window's points.
            PointList2 work = c.LocalGroupPoints()[w];
            Curve::EvaluateHermite(t, work, c.LocalNodes()[w], c.LocalGroupSizes()[w]);
            s.push_back(work.At(0));
        } else {
            // T covers just the windows; the blending below is done in doubles whichever T is
            // chosen.
            s.push_back(HermiteOracle<T>(t, c.LocalGroupPoints()[w], c.LocalNodes()[w],
                                         c.LocalGroupSizes()[w]));
        }
    }
    // For k = 1 neither loop runs and the single window is the result. Unlike in RoeschelOracle,
    // s[j + 1] belongs to the later window.
    for (int r = 0; r <= k - 2; ++r) {
        for (int j = 0; j <= k - r - 2; ++j) {
            const double lo = v[static_cast<std::size_t>(q - k + 2 + j + r)];
            // The index comes to q + 1 + j, so the upper knot does not depend on r while the lower
            // one moves up with each round.
            const double hi = v[static_cast<std::size_t>(q - k + 2 + j + k - 1)];
            const std::size_t i = static_cast<std::size_t>(j);
            // A span shorter than 1e-7 contributes the zero point instead of a division by almost
            // zero.
            s[i] = std::fabs(hi - lo) < 1e-7
                       ? Vector2()
                       : (1.0 / (hi - lo)) * ((t - lo) * s[i + 1] + (hi - t) * s[i]);
        }
    }
    return s[0];
}

// A wandering polyline with weights, as drawn by hand: nodes spread unevenly under chordal
// and centripetal spacing.
PointList3 RandomPoints(std::mt19937& rng, int n) {
    // Steps average 1 but can be negative, so the polyline moves on and sometimes turns back. The
    // weights stay well above zero, which keeps the projection of the control points harmless.
    std::uniform_real_distribution<double> step(-1.0, 3.0), side(-2.0, 2.0), weight(0.3, 2.0);
    PointList3 pts(n, RgbColor(Black), 0.05);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        x += step(rng);
        const double w = weight(rng);
        // The coordinates are multiplied by the weight, so dividing it out gives back the drawn
        // position (x, side).
        pts.At(i) = Vector3(w, w * x, w * side(rng));
    }
    return pts;
}

// Gives steps + 1 evenly spaced parameters, widened at both ends by `margin` times the length. For
// a curve over [0, 1], a margin of 0.02 and 150 steps they run from -0.02 to 1.02.
std::vector<double> Parameters(const Curve& c, double margin = 0.0, int steps = 400) {
    std::vector<double> ts;
    const double a = c.tStart, b = c.tEnd, extra = margin * (b - a);
    for (int i = 0; i <= steps; ++i) ts.push_back(a - extra + (b - a + 2 * extra) * i / steps);
    return ts;
}

// The error allowed where nothing about the data calls for more.
constexpr double kTolerance = 1e-12;
// Where the old scheme, run in doubles, is itself worse than the tolerance, the evaluation may err
// up to this many times as much.
constexpr double kConditionFactor = 4;

// How much rounding of the data the projected curve point amplifies at t:
// sum_i |l_i(t)| (|w_i| + |wx_i| + |wy_i|) / |w(t)|, with l_i the Lagrange basis.
double InterpolationCondition(const Curve& c, double t) {
    std::vector<Quad> u;
    std::vector<Vector3> q;
    for (int i = 0; i < c.controlPoints.count; ++i) {
        // Repeated nodes are left out as in NevilleOracle, so both describe the same polynomial
        // and no factor divides by zero.
        if (!u.empty() && c.Knots().At(i) == u.back()) continue;
        u.push_back(c.Knots().At(i));
        q.push_back(c.controlPoints.At(i));
    }
    Quad sum = 0, w = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        Quad l = 1;
        for (std::size_t j = 0; j < u.size(); ++j) {
            if (j != i) l *= (t - u[j]) / (u[i] - u[j]);
        }
        // q[i].x is the weight, so w is the denominator of the projected point.
        w += l * q[i].x;
        sum += (l < 0 ? -l : l) * (std::fabs(q[i].x) + std::fabs(q[i].y) + std::fabs(q[i].z));
    }
    // The value grows when the basis functions are large and cancel, and also when the weight of
    // the curve point comes close to zero.
    return static_cast<double>(sum / (w < 0 ? -w : w));
}

TEST(AccuracyTest, InterpolationAgreesWithNeville) {
    std::mt19937 rng(71);
    for (int trial = 0; trial < 150; ++trial) {
        // The counts run from 2 to 40 points, nearly four times over in the 150 trials.
        const int n = 2 + trial % 39;
        const Parametrization parametrization{trial % 3};
        const Curve c = test::Make(RandomPoints(rng, n), CurveKind::Interpolation, 4,
                                   CurveShape::BeginToEnd, parametrization);
        // The margin also takes parameters a little outside the nodes, where the polynomial is
        // extrapolated.
        for (double t : Parameters(c, 0.02, 150)) {
            const Vector2 exact = NevilleOracle<Quad>(c, t);
            // Where the polynomial is ill conditioned no evaluation in doubles gets within
            // the tolerance (Neville exceeds this bound by ten times at places).
            const double bound = std::max(kTolerance, 1e-14 * InterpolationCondition(c, t));
            ASSERT_LE(RelativeDifference(c.PointAt(t), exact), bound)
                << n << " points, parametrization " << parametrization << ", t " << t;
        }
    }
}

TEST(AccuracyTest, InterpolationOfManyPointsStaysAccurate) {
    // Hundreds of nodes: the node polynomial leaves the doubles unless it is rescaled.
    std::mt19937 rng(70);
    // The oracle takes quadratic time for each parameter, in software arithmetic, so these sizes
    // are checked at 21 parameters each.
    for (int n : {100, 500}) {
        const Curve c = test::Make(RandomPoints(rng, n), CurveKind::Interpolation, 4,
                                   CurveShape::BeginToEnd, Parametrization::Chordal);
        for (double t : Parameters(c, 0.0, 20)) {
            const Vector2 exact = NevilleOracle<Quad>(c, t);
            const double bound = std::max(kTolerance, 1e-14 * InterpolationCondition(c, t));
            EXPECT_LE(RelativeDifference(c.PointAt(t), exact), bound) << n << " points, t " << t;
        }
    }
}

TEST(AccuracyTest, InterpolationHitsItsPointsAndFarValuesStayOld) {
    std::mt19937 rng(5);
    const Curve c = test::Make(RandomPoints(rng, 12), CurveKind::Interpolation, 4,
                               CurveShape::BeginToEnd, Parametrization::Chordal);
    for (int i = 0; i < 12; ++i) {
        // Equality is exact: on a node the evaluation has to give the control point itself, not a
        // value near it.
        EXPECT_EQ(c.PointAt(c.Knots().At(i)), Project(c.controlPoints.At(i))) << i;
    }
    // Far outside the nodes the old scheme keeps its values exactly.
    for (double t : {c.tEnd + 3 * (c.tEnd - c.tStart), c.tStart - 1e6}) {
        // Exact equality with the double version makes the order of operations in NevilleOracle
        // part of the check; rewriting its formulas, even to an equal form, can break this.
        EXPECT_EQ(c.PointAt(t), NevilleOracle<double>(c, t)) << t;
    }
}

TEST(AccuracyTest, BezierAgreesWithDeCasteljau) {
    std::mt19937 rng(72);
    for (int degree = 1; degree <= 40; ++degree) {
        const Curve c = test::Make(RandomPoints(rng, degree + 1), CurveKind::Bezier);
        PointList3 work;
        for (double t : Parameters(c)) {
            // This overload runs the subdivision in `work` and leaves the homogeneous curve point
            // at index 0, which serves as the reference.
            c.EvaluateBezier(t, work);
            ASSERT_LE(RelativeDifference(c.PointAt(t), Project(work.At(0))), kTolerance)
                << degree << " " << t;
            // The overload without a work list returns a homogeneous point and is checked on its
            // own beside PointAt.
            ASSERT_LE(RelativeDifference(Project(c.EvaluateBezier(t)), Project(work.At(0))),
                      kTolerance);
        }
        // Outside [0, 1] the subdivision itself runs, as before.
        for (double t : {-0.5, 1.25}) {
            c.EvaluateBezier(t, work);
            // Both sides should run the same arithmetic here, so they are compared exactly.
            EXPECT_EQ(c.PointAt(t), Project(work.At(0))) << degree << " " << t;
        }
    }
}

TEST(AccuracyTest, WeightChangesReachTheEvaluation) {
    std::mt19937 rng(73);
    for (CurveKind kind : {CurveKind::Interpolation, CurveKind::Bezier, CurveKind::Roeschel}) {
        Curve c = test::Make(RandomPoints(rng, 9), kind, 3, CurveShape::BeginToEnd,
                             Parametrization::Chordal);
        // The curve is already built at this point, so anything it prepared from the weights has
        // to follow the change. One weight is inside the curve and one at its end.
        c.SetWeight(4, 5.0);
        c.SetWeight(0, 0.25);
        PointList3 work;
        for (double t : Parameters(c)) {
            Vector2 expected;
            // Each kind is compared with its own scheme run in doubles, under the plain tolerance.
            if (kind == CurveKind::Interpolation) {
                expected = NevilleOracle<double>(c, t);
            } else if (kind == CurveKind::Bezier) {
                c.EvaluateBezier(t, work);
                expected = Project(work.At(0));
            } else {
                expected = RoeschelOracle<double>(c, t);
            }
            ASSERT_LE(RelativeDifference(c.PointAt(t), expected), kTolerance) << kind << " " << t;
        }
    }
}

TEST(AccuracyTest, RoeschelAgreesWithBlendedWindows) {
    std::mt19937 rng(74);
    for (int trial = 0; trial < 400; ++trial) {
        // The remainders give 2 to 40 points and orders 1 to 10. The shape changes with every
        // trial and the parametrization after every third, so nine trials in a row meet all nine
        // pairs. Trial 5 has 7 points, order 6, shape 2 and parametrization 1.
        const int n = 2 + trial % 39;
        const int order = 1 + trial % 10;
        const CurveShape shape{trial % 3};
        const Parametrization parametrization{(trial / 3) % 3};
        const Curve c =
            test::Make(RandomPoints(rng, n), CurveKind::Roeschel, order, shape, parametrization);
        double worst = 0, worstOld = 0;
        // The margin reaches past both ends, so PointAt must treat outside parameters as the
        // oracle does: held at the end, continued before the start.
        for (double t : Parameters(c, 0.01, 150)) {
            const Vector2 exact = RoeschelOracle<Quad>(c, t);
            // Both errors are measured against the same reference, so the bound compares the two
            // evaluations on equal terms.
            worst = std::max(worst, RelativeDifference(c.PointAt(t), exact));
            worstOld = std::max(worstOld, RelativeDifference(RoeschelOracle<double>(c, t), exact));
        }
        EXPECT_LE(worst, std::max(kTolerance, kConditionFactor * worstOld))
            << "trial " << trial << ": " << n << " points, order " << c.order << ", shape " << shape
            << ", parametrization " << parametrization;
    }
}

// Random groups of one to `largest` items at increasing nodes at least 0.2 apart.
struct Groups {
    // The groups lie one after another: in each, the value at its node comes first and the
    // derivatives follow in rising order.
    PointList2 items;
    // Nodes and sizes have one entry per group, and the sizes add up to the number of items.
    DoubleArray nodes;
    IntArray sizes;
};

Groups RandomGroups(std::mt19937& rng, int maxItems, int largest = 4) {
    std::uniform_int_distribution<int> size(1, largest);
    std::uniform_real_distribution<double> gap(0.2, 1.5), value(-3, 3);
    std::vector<int> sizes;
    int total = 0;
    while (total < maxItems) {
        // The last group is cut to fit, so the total is exactly maxItems: for 5 items, draws of 3
        // and 4 give groups of 3 and 2.
        const int s = std::min(size(rng), maxItems - total);
        sizes.push_back(s);
        total += s;
    }
    Groups g{PointList2(total, RgbColor(Black), 0.05), DoubleArray(static_cast<int>(sizes.size())),
             IntArray(static_cast<int>(sizes.size()))};
    // The first node may be negative; the others follow from the gaps, which keeps them strictly
    // increasing.
    double node = value(rng);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        g.nodes.At(static_cast<int>(i)) = node;
        g.sizes.At(static_cast<int>(i)) = sizes[i];
        node += gap(rng);
    }
    for (int i = 0; i < total; ++i) g.items.At(i) = Vector2(value(rng), value(rng));
    return g;
}

TEST(AccuracyTest, TaylorAgreesWithTheExpansionKernel) {
    std::mt19937 rng(75);
    for (int n = 1; n <= 40; ++n) {
        // Just the items are used here, as the terms of one expansion of length n.
        const Groups g = RandomGroups(rng, n);
        const Curve c(0.5, g.items,
                      CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Black)});
        for (double t : Parameters(c, 0.5)) {
            // The kernel overwrites its list, so each parameter starts from a fresh copy. Its
            // result is in the last entry, while EvaluateHermite leaves it in the first.
            PointList2 work = g.items;
            Curve::EvaluateTaylor(t, 0.5, work);
            ASSERT_LE(RelativeDifference(c.PointAt(t), work.At(n - 1)), kTolerance)
                << n << " " << t;
        }
    }
}

// Past 170 terms the factorials leave the doubles; the expansion stays linear in its length
// and agrees with the kernel.
TEST(AccuracyTest, LongTaylorExpansionsAgreeWithTheExpansionKernel) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    // The first two lengths lie on either side of the limit: 171 items need factorials up to 170!,
    // which a double still holds, and 172 items need 171!, which it does not.
    for (int n : {171, 172, 400, 2000}) {
        PointList2 items(n, RgbColor(Black), 0.05);
        for (int i = 0; i < n; ++i) items.At(i) = Vector2(value(rng), value(rng));
        const Curve c(0.5, items,
                      CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Black)});
        for (double t : Parameters(c, 0.5)) {
            PointList2 work = items;
            Curve::EvaluateTaylor(t, 0.5, work);
            ASSERT_LE(RelativeDifference(c.PointAt(t), work.At(n - 1)), kTolerance)
                << n << " " << t;
        }
    }
}

// Groups of one item each take a form of their own; both are checked.
TEST(AccuracyTest, HermiteAgreesWithConfluentNeville) {
    std::mt19937 rng(76);
    for (int trial = 0; trial < 300; ++trial) {
        // The first 200 trials draw groups of up to four items and the last 100 have groups of
        // one. Both ranges pass through every count from 1 to 40.
        const Groups g = RandomGroups(rng, 1 + trial % 40, trial < 200 ? 4 : 1);
        const Curve c(g.items, g.nodes, g.sizes,
                      CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
        double worst = 0, worstOld = 0;
        for (double t : Parameters(c, 0.05, 150)) {
            PointList2 work = g.items;
            // This is the older kernel in doubles; its error against the divided differences in
            // Quad sets the allowance below.
            Curve::EvaluateHermite(t, work, g.nodes, g.sizes);
            const Vector2 exact = HermiteOracle<Quad>(t, g.items, g.nodes, g.sizes);
            worst = std::max(worst, RelativeDifference(c.PointAt(t), exact));
            worstOld = std::max(worstOld, RelativeDifference(work.At(0), exact));
        }
        // Taking the worst error over all parameters lets the two evaluations have their bad spots
        // at different t.
        EXPECT_LE(worst, std::max(kTolerance, kConditionFactor * worstOld))
            << "trial " << trial << ", " << g.items.count << " items in " << g.sizes.count
            << " groups";
    }
}

// On a node and a rounding error beside it the quotient form divides by zero or by almost
// zero: the curve passes through the node's point and stays accurate beside it.
TEST(AccuracyTest, HermiteMeetsItsPointsOnAndBesideTheNodes) {
    std::mt19937 rng(78);
    // Groups of one and mixed groups are evaluated in different ways, so both are tried on their
    // nodes.
    for (const int largest : {1, 3}) {
        const Groups g = RandomGroups(rng, 30, largest);
        const Curve c(g.items, g.nodes, g.sizes,
                      CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
        // The index of the current group's first item, which is the point the curve must pass
        // through at that node.
        int item = 0;
        for (int i = 0; i < g.nodes.count; ++i) {
            const double x = g.nodes.At(i);
            // The bound is a hundred times tighter than the usual tolerance, as on a node the
            // answer is a given point.
            EXPECT_LE(RelativeDifference(c.PointAt(x), g.items.At(item)), 1e-14)
                << "largest group " << largest << ", node " << i;
            // The second argument just gives the direction, so these are the nearest doubles below
            // and above the node.
            for (const double t : {std::nextafter(x, -1e9), std::nextafter(x, 1e9)}) {
                const Vector2 exact = HermiteOracle<Quad>(t, g.items, g.nodes, g.sizes);
                EXPECT_LE(RelativeDifference(c.PointAt(t), exact), kTolerance)
                    << "largest group " << largest << ", node " << i << " at " << t;
            }
            item += g.sizes.At(i);
        }
    }
}

TEST(AccuracyTest, HermiteWithNodesCloserThanTheGuardKeepsTheOldScheme) {
    // Nodes 1e-8 apart: the old scheme keeps the interpolant built so far.
    Groups h{PointList2(4, RgbColor(Black), 0.05), DoubleArray(3), IntArray(3)};
    // The last two nodes differ by 1e-8. Divided differences would divide by that gap and give
    // another curve, so the reference below is EvaluateHermite and not HermiteOracle.
    const double nodes[] = {0.0, 1.0, 1.0 + 1e-8};
    // The first group has two items, so {1, 2} below is the derivative at node 0 and not a point.
    const std::int32_t sizes[] = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        h.nodes.At(i) = nodes[i];
        h.sizes.At(i) = sizes[i];
    }
    const Vector2 items[] = {{0, 0}, {1, 2}, {3, 1}, {-4, 5}};
    for (int i = 0; i < 4; ++i) h.items.At(i) = items[i];
    const Curve c(h.items, h.nodes, h.sizes,
                  CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
    for (double t : Parameters(c)) {
        PointList2 work = h.items;
        Curve::EvaluateHermite(t, work, h.nodes, h.sizes);
        // Exact equality: the curve has to give the same doubles as the old kernel, not merely
        // close ones.
        EXPECT_EQ(c.PointAt(t), work.At(0)) << t;
    }
}

TEST(AccuracyTest, HermiteRoeschelAgreesWithBlendedWindows) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 200; ++trial) {
        // From 3 to 40 items, with orders 1 to 8 and the three shapes in turn.
        const Groups g = RandomGroups(rng, 3 + trial % 38);
        const int order = 1 + trial % 8;
        const CurveShape shape{trial % 3};
        // No nodes are passed for this kind; the oracle takes them from the curve's own windows.
        const Curve c(g.items, g.sizes,
                      CurveSettings{.kind = CurveKind::HermiteRoeschel,
                                    .order = order,
                                    .shape = shape,
                                    .color = RgbColor(Black)});
        // Some combinations of few groups and a high order leave no window, and the oracle needs
        // the first one.
        if (c.LocalGroupPoints().empty()) continue;
        double worst = 0, worstOld = 0;
        for (double t : Parameters(c, 0.01)) {
            // With Quad the windows are divided differences; without a type argument they come
            // from the older kernel in doubles, whose error sets the allowance.
            const Vector2 exact = HermiteRoeschelOracle<Quad>(c, t);
            worst = std::max(worst, RelativeDifference(c.PointAt(t), exact));
            worstOld = std::max(worstOld, RelativeDifference(HermiteRoeschelOracle(c, t), exact));
        }
        EXPECT_LE(worst, std::max(kTolerance, kConditionFactor * worstOld))
            << "trial " << trial << ": " << g.items.count << " items, order " << c.order
            << ", shape " << shape;
    }
}

// Many groups at the Chebyshev points of [-1, 3] carrying f(t) = (cos 3t, sin(2t) + t) and,
// for groups of two, f'. The interpolant equals f to far below the tolerance there, so f
// is the reference; the Neville scheme overflows from about 700 groups on.
TEST(AccuracyTest, HermiteOfManyGroupsMatchesTheSampledFunction) {
    struct Case {
        int groups;
        int size;
    };
    for (const Case k : {Case{200, 1}, Case{700, 1}, Case{1000, 1}, Case{2000, 1}, Case{500, 2}}) {
        const int total = k.groups * k.size;
        PointList2 items(total, RgbColor(Black), 0.05);
        DoubleArray nodes(k.groups);
        IntArray sizes(k.groups);
        // Evaluated in long double and rounded once, so the reference adds little error of its
        // own.
        auto f = [](long double t) {
            return Vector2(static_cast<double>(std::cos(3 * t)),
                           static_cast<double>(std::sin(2 * t) + t));
        };
        for (int g = 0; g < k.groups; ++g) {
            // The nodes run downwards from near 3 to near -1 and crowd towards both ends, which
            // keeps interpolation of such high degree well conditioned. Evenly spaced nodes would
            // make the errors explode.
            const long double x =
                1 + 2 * std::cos(std::numbers::pi_v<long double> * (g + 0.5L) / k.groups);
            nodes.At(g) = static_cast<double>(x);
            sizes.At(g) = k.size;
            // The function is taken at the node after rounding to double, so the value belongs
            // exactly to the stored node.
            const long double xd = nodes.At(g);
            items.At(g * k.size) = f(xd);
            // The second item is the derivative: -3 sin 3t and 2 cos 2t + 1.
            if (k.size == 2) {
                items.At(g * k.size + 1) = Vector2(static_cast<double>(-3 * std::sin(3 * xd)),
                                                   static_cast<double>(2 * std::cos(2 * xd) + 1));
            }
        }
        const Curve c(items, nodes, sizes,
                      CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
        double worst = 0;
        for (int i = 0; i <= 1000; ++i) {
            // 1001 evenly spaced parameters over the whole of [-1, 3], so the ends beyond the
            // outermost nodes are included.
            const double t = -1 + 4.0 * i / 1000;
            worst = std::max(worst, RelativeDifference(c.PointAt(t), f(t)));
        }
        // The bound does not grow with the number of groups and is ten times tighter than
        // kTolerance.
        EXPECT_LE(worst, 1e-13) << k.groups << " groups of " << k.size;
    }
}

}  // namespace
}  // namespace lom
