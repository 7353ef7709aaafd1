// The linear-time jets of forms::JetForm against the same polynomials evaluated in 128-bit
// arithmetic, and the bases built without binomials or unit polynomials against the direct
// ones.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/construction.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using Quad = __float128;

// The reference side of each comparison. Index k picks the x, y or z of a homogeneous Vector3,
// whose x holds the weight here, so the parts are compared before any division by it.
struct QuadJet {
    Quad v[3] = {0, 0, 0};
    Quad d1[3] = {0, 0, 0};
    Quad d2[3] = {0, 0, 0};
};

// The interpolant of homogeneous points at the nodes by divided differences, with its
// derivatives by Horner, all in 128 bits.
QuadJet QuadInterpolant(const std::vector<double>& x, const std::vector<Vector3>& f, double t) {
    const std::size_t n = x.size();
    QuadJet r;
    for (int k = 0; k < 3; ++k) {
        std::vector<Quad> c(n);
        for (std::size_t i = 0; i < n; ++i) c[i] = k == 0 ? f[i].x : k == 1 ? f[i].y : f[i].z;
        // The differences are formed in place: going down from the last i keeps c[i - 1] at the
        // previous level until c[i] has used it. The nodes must be distinct, or a divisor is 0.
        for (std::size_t level = 1; level < n; ++level) {
            for (std::size_t i = n - 1; i >= level; --i) {
                c[i] = (c[i] - c[i - 1]) / (Quad(x[i]) - Quad(x[i - level]));
            }
        }
        Quad v = c[n - 1], d1 = 0, d2 = 0;
        for (std::size_t j = n - 1; j-- > 0;) {
            const Quad d = Quad(t) - Quad(x[j]);
            // The second derivative goes first and the value last, since each line needs the lower
            // ones from before this step. With coefficients 1, 2, 3, nodes 0, 1 and t = 2, (v, d1,
            // d2) goes from (3, 0, 0) to (5, 3, 0) and then (11, 11, 6).
            d2 = 2 * d1 + d * d2;
            d1 = v + d * d1;
            v = c[j] + d * v;
        }
        r.v[k] = v;
        r.d1[k] = d1;
        r.d2[k] = d2;
    }
    return r;
}

// de Casteljau with the derivatives of every level, in 128 bits.
QuadJet QuadBezier(const std::vector<Vector3>& p, double t) {
    QuadJet r;
    // Widened first, so that 1 - s below is taken in 128 bits and not rounded to a double.
    const Quad s = t;
    for (int k = 0; k < 3; ++k) {
        std::vector<Quad> v(p.size()), d1(p.size(), 0), d2(p.size(), 0);
        for (std::size_t i = 0; i < p.size(); ++i)
            v[i] = k == 0 ? p[i].x : k == 1 ? p[i].y : p[i].z;
        for (std::size_t l = 1; l < p.size(); ++l) {
            for (std::size_t j = 0; j + l < p.size(); ++j) {
                // The derivatives need v and d1 of the previous level, so v is overwritten last;
                // with j rising, entry j + 1 is still of that level too. Values 0, 1, 4 at t = 0.5
                // give v 0.5, 2.5 and d1 1, 3, then v = 1.5, d1 = 4, d2 = 4.
                d2[j] = (1 - s) * d2[j] + s * d2[j + 1] + 2 * (d1[j + 1] - d1[j]);
                d1[j] = (1 - s) * d1[j] + s * d1[j + 1] + (v[j + 1] - v[j]);
                v[j] = (1 - s) * v[j] + s * v[j + 1];
            }
        }
        r.v[k] = v[0];
        r.d1[k] = d1[0];
        r.d2[k] = d2[0];
    }
    return r;
}

// Returns the largest absolute difference of the three components and raises size to the largest
// one wanted. size never goes down here, so the caller's starting value is a floor.
double Error(const Vector3& got, const Quad* want, double& size) {
    double e = 0.0;
    const double g[3] = {got.x, got.y, got.z};
    for (int k = 0; k < 3; ++k) {
        const Quad w = want[k];
        const double a = static_cast<double>(w < 0 ? -w : w);
        size = std::max(size, a);
        const Quad d = Quad(g[k]) - w;
        e = std::max(e, static_cast<double>(d < 0 ? -d : d));
    }
    return e;
}

// Every part of the jet within `digits` of the largest component of that part.
void ExpectJetClose(const forms::Jet<Vector3>& got, const QuadJet& want, double tolerance,
                    const std::string& what) {
    // Starting at 1 makes the tolerance absolute for small parts and relative for larger ones: a
    // largest component of 250 at 1e-12 allows 2.5e-10. It is set back before each part, so that
    // one part's size does not loosen the check of the next.
    double size = 1.0;
    const double ev = Error(got.v, want.v, size);
    EXPECT_LE(ev, tolerance * size) << what << " value";
    size = 1.0;
    const double e1 = Error(got.d1, want.d1, size);
    EXPECT_LE(e1, tolerance * size) << what << " first derivative";
    size = 1.0;
    const double e2 = Error(got.d2, want.d2, size);
    EXPECT_LE(e2, tolerance * size) << what << " second derivative";
}

TEST(ReferenceTest, InterpolationJetsAgreeWith128Bits) {
    // Weighted points at uniform parameters; 24 nodes keep the interpolant well enough
    // conditioned in the middle for double results to be meaningful.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    PointList3 points(24, RgbColor(Black), 0.05);
    std::vector<double> x;
    for (int i = 0; i < points.count; ++i) {
        const double w = weight(rng);
        points.At(i) = Vector3(w, w * coordinate(rng), w * coordinate(rng));
        // The reference puts node i at parameter i, 0 to 23; the curve must use the same nodes for
        // the two to agree.
        x.push_back(i);
    }
    const Curve c = test::Controlled(points, CurveKind::Interpolation);
    const forms::JetForm form(c);
    // Between nodes, on nodes and a hair from a node, where 1 / (t - x) is huge.
    for (const double t : {9.5, 10.0, 10.0 + 1e-13, 11.25, 12.0 - 1e-9, 13.7}) {
        ExpectJetClose(form.At(t), QuadInterpolant(x, points.points, t), 1e-12,
                       "t = " + std::to_string(t));
    }
}

TEST(ReferenceTest, HermiteSinglePointJetsAgreeWith128Bits) {
    std::vector<Vector2> items;
    std::vector<double> nodes;
    std::vector<Vector3> homogeneous;
    for (int i = 0; i < 20; ++i) {
        items.emplace_back(0.3 * i, std::sin(0.4 * i));
        // The gaps grow from 0.51 to 0.87, so the nodes are distinct but uneven. With one item at
        // each, the Hermite curve is a plain interpolant and QuadInterpolant applies.
        nodes.push_back(0.5 * i + 0.01 * i * i);
        homogeneous.push_back(items.back().ToHomogeneous());
    }
    const Curve c = test::HermiteOf(items, nodes, std::vector<std::int32_t>(20, 1));
    const forms::JetForm form(c);
    for (const double t : {4.0, nodes[9], 5.123, nodes[12] + 1e-12}) {
        ExpectJetClose(form.At(t), QuadInterpolant(nodes, homogeneous, t), 1e-12,
                       "t = " + std::to_string(t));
    }
}

TEST(ReferenceTest, BezierOfDegree1000AgreesWith128Bits) {
    // The degree beyond which binomials leave the doubles; weights vary.
    PointList3 points(1001, RgbColor(Black), 0.05);
    for (int i = 0; i < points.count; ++i) {
        const double w = 1.0 + 0.5 * std::sin(0.01 * i);
        points.At(i) = Vector3(w, w * 0.01 * i, w * std::sin(0.05 * i));
    }
    const Curve c = test::Controlled(points, CurveKind::Bezier);
    const forms::JetForm form(c);
    for (const double t : {0.0, 0.31, 0.97, 1.0}) {
        ExpectJetClose(form.At(t), QuadBezier(points.points, t), 1e-12, "t = " + std::to_string(t));
    }
}

TEST(ReferenceTest, BernsteinValuesSumToOneAndMatchTheTriangle) {
    for (const int n : {0, 1, 5, 60}) {
        for (const double s : {0.0, 0.2, 0.5, 0.999, 1.0}) {
            std::vector<Quad> b{1};
            // Each degree comes from the one below: b[i] gives the share 1 - s to entry i and s to
            // entry i + 1. For s = 0.2 the rows are 1, then 0.8 0.2, then 0.64 0.32 0.04. At n = 0
            // the single 1 stays.
            for (int d = 1; d <= n; ++d) {
                std::vector<Quad> next(static_cast<std::size_t>(d + 1), 0);
                for (int i = 0; i < d; ++i) {
                    next[static_cast<std::size_t>(i)] +=
                        (1 - Quad(s)) * b[static_cast<std::size_t>(i)];
                    next[static_cast<std::size_t>(i + 1)] +=
                        Quad(s) * b[static_cast<std::size_t>(i)];
                }
                b = next;
            }
            std::vector<double> got;
            forms::BernsteinValues(n, s, got);
            ASSERT_EQ(got.size(), b.size());
            for (std::size_t i = 0; i < b.size(); ++i) {
                EXPECT_NEAR(got[i], static_cast<double>(b[i]), 1e-14) << n << " " << s << " " << i;
            }
        }
    }
    // At a degree whose binomials overflow: positive, summing to 1, largest near n s.
    std::vector<double> high;
    forms::BernsteinValues(5000, 0.3, high);
    double sum = 0.0;
    for (const double v : high) {
        EXPECT_GE(v, 0.0);
        sum += v;
    }
    EXPECT_NEAR(sum, 1.0, 1e-13);
    // (n + 1) s is 1500.3, not a whole number, so the largest value is unique and stands at index
    // 1500.
    EXPECT_EQ(std::max_element(high.begin(), high.end()) - high.begin(), 1500);
}

TEST(ReferenceTest, HermiteCardinalsAreTheUnitPolynomials) {
    struct Case {
        std::vector<double> nodes;
        std::vector<std::int32_t> sizes;
    };
    const Case cases[] = {
        {{0.0}, {6}},  // Taylor
        {{-1.0, 0.5, 2.0}, {2, 3, 1}},
        {{0.0, 1.0, 3.0, 4.0}, {1, 1, 1, 1}},
        {{0.0, 1.0}, {2, 2}},
        {{0.0, 1.0}, {2, 5}},  // sizes that do not fit the 6 items: the first item
    };
    for (const Case& c : cases) {
        // The same item count goes with each case, whatever its sizes add up to: 4 for {2, 2} and
        // 7 for {2, 5}.
        const std::size_t items = 6;
        for (const double t : {-0.3, 0.7, 2.5}) {
            const std::vector<double> got = forms::HermiteCardinals(c.nodes, c.sizes, items, t);
            ASSERT_EQ(got.size(), items);
            std::vector<double> unit(items, 0.0);
            for (std::size_t j = 0; j < items; ++j) {
                // With item j at 1 and the rest at 0, the interpolant's value at t is what item j
                // contributes. unit is shared by the passes, so the 1 must be cleared before the
                // next j.
                unit[j] = 1.0;
                const double want =
                    forms::ValueOf(forms::HermiteNewton<double>(c.nodes, c.sizes, unit), t);
                unit[j] = 0.0;
                EXPECT_NEAR(got[j], want, 1e-12 * std::max(1.0, std::fabs(want)))
                    << "item " << j << " t " << t;
            }
        }
    }
}

}  // namespace
}  // namespace lom
