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
#include "curves/hermitescratch.h"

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

void Curve::ComputeTaylor(double t0, const PointList2& groups, int samples, bool polygon,
                          RgbColor curveColor, double width) {
    samples_.Clear();
    groupPoints.Assign(groups);
    lastIndex = groupPoints.count - 1;
    const std::int32_t wholeGroup[] = {groupPoints.count};
    hermite::FillGroupControlPoints(groupPoints, wholeGroup, controlPoints);

    kind = Taylor;
    sampleCount = samples;
    color = curveColor;
    lineWidth = width;
    showPolygon = polygon;
    parametrization = Uniform;

    knots.Resize(1);
    knots.At(0) = t0;
    tStart = t0 - 1.0;
    tEnd = t0 + 1.0;
}

void Curve::ComputeHermite(const PointList2& groups, const DoubleArray& groupNodes,
                           const IntArray& sizes, int samples, bool polygon, RgbColor curveColor,
                           double width) {
    samples_.Clear();
    groupPoints.Assign(groups);
    groupSizes.Assign(sizes);
    nodes.Assign(groupNodes);
    lastIndex = groupPoints.count - 1;
    lastGroupIndex = groupSizes.count - 1;
    hermite::FillGroupControlPoints(groupPoints, groupSizes.data, controlPoints);

    kind = Hermite;
    sampleCount = samples;
    color = curveColor;
    lineWidth = width;
    showPolygon = polygon;
    parametrization = Uniform;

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
