// Hermite curves at equally spaced nodes, where the second barycentric form loses digits:
// PointAt against the interpolant in 128-bit arithmetic, as accurate as the Neville scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "curves/curve.h"

namespace lom {
namespace {

using Quad = __float128;

Quad Abs(Quad v) {
    return v < 0 ? -v : v;
}

struct Reference {
    Quad x = 0, y = 0;
    Quad lebesgue = 0;  // sum of |l_j(t)|: how much the data's rounding can grow
};

// The Lagrange form in 128 bits.
Reference Lagrange(const std::vector<double>& nodes, const std::vector<Vector2>& f, double t) {
    Reference r;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        Quad l = 1;
        for (std::size_t m = 0; m < nodes.size(); ++m) {
            if (m != j) l *= (Quad(t) - Quad(nodes[m])) / (Quad(nodes[j]) - Quad(nodes[m]));
        }
        r.x += l * Quad(f[j].x);
        r.y += l * Quad(f[j].y);
        r.lebesgue += Abs(l);
    }
    return r;
}

// The plain second barycentric form in doubles: what PointAt must not return.
Vector2 SecondForm(const std::vector<double>& nodes, const std::vector<Vector2>& f, double t) {
    const std::size_t n = nodes.size();
    double sx = 0, sy = 0, sb = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (t == nodes[j]) return f[j];
        // Weights of equally spaced nodes: (-1)^j binomial(n - 1, j), up to a factor.
        double w = 1.0;
        for (std::size_t m = 0; m < n; ++m) {
            if (m != j) w /= (nodes[j] - nodes[m]) / static_cast<double>(n);
        }
        const double r = w / (t - nodes[j]);
        sx += r * f[j].x;
        sy += r * f[j].y;
        sb += r;
    }
    return {sx / sb, sy / sb};
}

double Error(Vector2 got, const Reference& want) {
    return static_cast<double>(std::max(Abs(Quad(got.x) - want.x), Abs(Quad(got.y) - want.y)));
}

TEST(HermiteFirstFormTest, EquallySpacedNodesAsAccurateAsNeville) {
    constexpr int kNodes = 60;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> nodes;
    std::vector<Vector2> items;
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(i);
        items.emplace_back(value(rng), value(rng));
    }
    PointList2 groups(kNodes, RgbColor(), 0.05);
    groups.points = items;
    DoubleArray nodeArray(kNodes);
    nodeArray.data = nodes;
    IntArray sizes(kNodes);
    sizes.data.assign(kNodes, 1);
    const Curve c(groups, nodeArray, sizes, CurveSettings{.kind = CurveKind::Hermite});

    // The rounding of the data grows by the Lebesgue function: a backward stable
    // evaluation stays within a small multiple of it, as Neville's scheme does.
    constexpr double kUnit = 0x1p-53;
    double worstOurs = 0, worstNeville = 0, worstSecond = 0;
    for (int k = 0; k <= 600; ++k) {
        const double t = (kNodes - 1) * k / 600.0 + 1e-3;
        const Reference want = Lagrange(nodes, items, t);
        const double bound = static_cast<double>(want.lebesgue) * kUnit * kNodes;
        PointList2 work = groups;
        Curve::EvaluateHermite(t, work, nodeArray, sizes);
        const double ours = Error(c.PointAt(t), want);
        worstOurs = std::max(worstOurs, ours / bound);
        worstNeville = std::max(worstNeville, Error(work.points[0], want) / bound);
        worstSecond = std::max(worstSecond, Error(SecondForm(nodes, items, t), want) / bound);
        EXPECT_LE(ours, 4 * bound) << "t = " << t;
    }
    EXPECT_LE(worstOurs, 4 * std::max(worstNeville, 0.25));
    // The form that was replaced does not keep the bound at these nodes.
    EXPECT_GT(worstSecond, 4.0);
}

}  // namespace
}  // namespace lom
