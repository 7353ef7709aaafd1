// Hermite Roeschel curves: windows of k + 1 consecutive data items, each interpolated by its
// Hermite polynomial, blended by the B-splines of order k over a knot vector in which every
// group's parameter repeats as often as the group has items.
//
// Data that cannot make such a curve (fewer than two groups, sizes that do not add up to
// the items) are kept as given but get no windows; the curve then shrinks to its first
// point. Shapes other than BeginToEnd and Closed are built as Ordinary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "curves/curve.h"
#include "curves/fastform.h"
#include "curves/hermitescratch.h"
#include "curves/scratch.h"

namespace lom {

namespace {

using hermite::kMinSpan;

bool SizesDescribeItems(std::span<const std::int32_t> sizes, int itemCount) {
    if (sizes.empty()) return false;
    std::int64_t total = 0;
    for (const std::int32_t s : sizes) {
        if (s < 1) return false;
        total += s;
    }
    return total == itemCount;
}

struct Windows {
    std::vector<PointList2> points;
    std::vector<IntArray> sizes;
    std::vector<DoubleArray> nodes;
};

// Slides a window of k + 1 items over the data (sizes sum to items.size()). Between two
// windows one item leaves from the front group, its highest derivative first and its
// point last, so a window that starts inside a group holds that group's point and lowest
// derivatives. Within a window, items whose parameters differ by at most kMinSpan form one
// group.
void SlideWindows(std::span<const Vector2> items, std::span<const double> params,
                  std::span<const std::int32_t> sizes, int k, const PointList2& style,
                  Windows& out) {
    const std::size_t width = static_cast<std::size_t>(k) + 1;
    const std::size_t count = items.size() + 1 - width;
    out.points.reserve(out.points.size() + count);
    out.sizes.reserve(out.sizes.size() + count);
    out.nodes.reserve(out.nodes.size() + count);

    // The front group starts at `front`, keeps its first `remaining` items, and the items
    // after it start at `next`.
    std::size_t group = 0;
    std::size_t front = 0;
    std::size_t remaining = static_cast<std::size_t>(sizes[0]);
    std::size_t next = remaining;
    std::vector<std::int32_t> groupSizes;
    std::vector<double> groupNodes;
    for (std::size_t w = 0; w < count; ++w) {
        PointList2 windowItems(static_cast<int>(width), style.color, style.lineWidth);
        groupSizes.clear();
        groupNodes.clear();
        double previous = 0.0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t index = i < remaining ? front + i : next + (i - remaining);
            windowItems.At(static_cast<int>(i)) = items[index];
            const double p = params[index];
            if (i == 0 || std::fabs(p - previous) > kMinSpan) {
                groupNodes.push_back(p);
                groupSizes.push_back(1);
            } else {
                ++groupSizes.back();
            }
            previous = p;
        }
        out.points.push_back(std::move(windowItems));
        IntArray& s = out.sizes.emplace_back(static_cast<int>(groupSizes.size()));
        std::copy(groupSizes.begin(), groupSizes.end(), s.data.begin());
        DoubleArray& n = out.nodes.emplace_back(static_cast<int>(groupNodes.size()));
        std::copy(groupNodes.begin(), groupNodes.end(), n.data.begin());

        if (--remaining == 0 && w + 1 < count) {
            ++group;
            front = next;
            remaining = static_cast<std::size_t>(sizes[group]);
            next = front + remaining;
        }
    }
}

}  // namespace

void Curve::ComputeHermiteRoeschel(const PointList2& groups, const IntArray& sizes,
                                   const CurveSettings& settings) {
    samples_.Clear();
    groupPoints.Assign(groups);
    groupSizes.Assign(sizes);
    lastIndex = groupPoints.count - 1;
    lastGroupIndex = groupSizes.count - 1;
    StoreSettings(settings);
    kind = CurveKind::HermiteRoeschel;
    CheckSettings(false);
    const int orderValue = settings.order;
    hermite::FillGroupControlPoints(groupPoints, groupSizes.data, controlPoints);

    nodes.Release();
    knots.Release();
    windowKnots.Release();
    localGroupPoints.clear();
    localGroupSizes.clear();
    localNodes.clear();
    lastExtendedIndex = -1;
    tStart = 0.0;
    tEnd = 0.0;
    ClearFastForm();

    const std::span<const std::int32_t> g = groupSizes.data;
    if (!SizesDescribeItems(g, groupPoints.count)) return;
    const int n = lastIndex;
    const int m = lastGroupIndex;

    nodes.Resize(m + 1);
    knots.Resize(n + 1);
    for (int i = 0, j = 0; i <= m; ++i) {
        nodes.At(i) = i;
        for (int r = 0; r < g[i]; ++r) knots.At(j++) = i;
    }
    if (m < 1) return;

    const CurveShape build = buildShape;
    int k = *std::max_element(g.begin(), g.end());
    k = std::max(k, orderValue);
    k = std::min(k, hermite::kMaxWindowOrder);
    if (build == CurveShape::Ordinary) {
        // Two distinct groups guarantee k = 1 ends this.
        k = std::min(k, n + 1);
        while (knots.At(n - k + 1) - knots.At(k - 1) < kMinSpan) --k;
    } else if (build == CurveShape::BeginToEnd) {
        // One inner window needs k + 1 items.
        k = std::min(k, n);
    }

    const int firstSize = g.front();
    const int lastSize = g.back();
    int bigN = n;
    if (build == CurveShape::BeginToEnd) bigN = n - firstSize - lastSize + 2 * k;
    if (build == CurveShape::Closed) bigN = n + 2 * k - 1;

    windowKnots.Resize(bigN + 1);
    std::vector<double>& v = windowKnots.data;
    if (build == CurveShape::Ordinary) {
        v = knots.data;
    } else if (build == CurveShape::BeginToEnd) {
        auto out = v.begin();
        out = std::fill_n(out, k, nodes.At(0));
        out = std::copy(knots.data.begin() + firstSize, knots.data.end() - lastSize, out);
        std::fill_n(out, k, nodes.At(m));
    } else {
        std::copy(knots.data.begin(), knots.data.end(), v.begin());
        v[n + 1] = v[n] + 1.0;
        for (int j = n + 2; j <= bigN; ++j) v[j] = v[j - 1] + v[j - n - 1] - v[j - n - 2];
    }

    Windows windows;
    if (build == CurveShape::Ordinary) {
        SlideWindows(groupPoints.points, knots.data, g, k, groupPoints, windows);
    } else if (build == CurveShape::Closed) {
        // The data continue cyclically up to N + 1 items; the last copied group counts only
        // the items that fit. An order above the number of items is fine here: the windows
        // then run around the curve more than once.
        const std::size_t total = static_cast<std::size_t>(bigN) + 1;
        std::vector<Vector2> items(total);
        for (std::size_t j = 0; j < total; ++j) items[j] = groupPoints.points[j % (n + 1)];
        std::vector<std::int32_t> cyclicSizes(g.begin(), g.end());
        std::int64_t left = bigN - n;
        for (std::size_t i = 0; left > 0; i = (i + 1) % g.size()) {
            const std::int32_t s = static_cast<std::int32_t>(std::min<std::int64_t>(g[i], left));
            cyclicSizes.push_back(s);
            left -= s;
        }
        SlideWindows(items, v, cyclicSizes, k, groupPoints, windows);
    } else {
        // The inner windows slide over the data; the windows before and after them repeat
        // the first and last inner window.
        Windows inner;
        SlideWindows(groupPoints.points, knots.data, g, k, groupPoints, inner);
        const int lastInner = n - k;
        const int count = bigN - k + 1;
        for (int w = 0; w < count; ++w) {
            const int source = std::clamp(w - (k - firstSize), 0, lastInner);
            windows.points.push_back(inner.points[source]);
            windows.sizes.push_back(inner.sizes[source]);
            windows.nodes.push_back(inner.nodes[source]);
        }
    }
    localGroupPoints = std::move(windows.points);
    localGroupSizes = std::move(windows.sizes);
    localNodes = std::move(windows.nodes);

    order = k;
    lastExtendedIndex = bigN;
    tStart = v[k - 1];
    tEnd = v[bigN - k + 1] - kMinSpan;
    BuildHermiteRoeschelForm();
}

namespace {

// Orders up to this one get span polynomials (degree 2k - 1).
constexpr int kMaxFitOrder = 10;
// How far past its span's ends (in half widths) a fitted piece is used.
constexpr double kFitReach = 1.0 + 1.0 / 16;

}  // namespace

// The window order comes from the windows themselves: a later Compute may have changed
// `order` without rebuilding them. 0 when the windows do not make a curve.
int Curve::HermiteRoeschelOrder() const {
    const std::size_t windows = localGroupPoints.size();
    const int k = windows > 0 ? localGroupPoints.front().count - 1 : 0;
    const int bigN = windowKnots.count - 1;
    const bool consistent = windows > 0 && k >= 1 && localGroupSizes.size() == windows &&
                            localNodes.size() == windows &&
                            static_cast<std::int64_t>(windows) == bigN - k + 1 && bigN >= 2 * k - 1;
    return consistent ? k : 0;
}

void Curve::BuildHermiteRoeschelForm() {
    ClearFastForm();
    const int k = HermiteRoeschelOrder();
    if (k < 1 || k > kMaxFitOrder) return;
    const int bigN = windowKnots.count - 1;
    const std::vector<double>& v = windowKnots.data;
    const int degree = 2 * k - 1;
    const auto piece = [&](int q, double t, double* out) {
        const Vector2 p = BlendHermiteSpan(k, q, t);
        out[0] = p.x;
        out[1] = p.y;
    };
    if (!fastform::FitSpans(v.data(), k - 1, bigN - k, degree, 2, false, kMinSpan, piece,
                            fast.coefficients, fast.sizes)) {
        ClearFastForm();
        return;
    }
    fast.degree = degree;
    fast.items = static_cast<int>(localGroupPoints.size());
    fast.kind = CurveKind::HermiteRoeschel;
}

Vector2 Curve::HermiteRoeschelPointAt(double t) const {
    const int k = HermiteRoeschelOrder();
    if (k == 0) return groupPoints.count > 0 ? groupPoints.At(0) : Vector2();
    const int bigN = windowKnots.count - 1;
    const std::vector<double>& v = windowKnots.data;
    // q: the span holding t, kept where k windows are active (t before tStart extrapolates
    // the first span).
    const int firstAbove =
        static_cast<int>(std::upper_bound(v.begin(), v.begin() + (bigN - k + 1), t) - v.begin());
    const int q = std::max(firstAbove - 1, k - 1);
    const int i = q - (k - 1);
    if (fast.kind == CurveKind::HermiteRoeschel && fast.degree == 2 * k - 1 &&
        fast.items == static_cast<int>(localGroupPoints.size()) &&
        fast.sizes[static_cast<std::size_t>(i)] != 0) {
        const int degree = fast.degree;
        const double* b = fast.coefficients.data() +
                          static_cast<std::ptrdiff_t>(i) * fastform::SpanBlock(degree, 2);
        const double s = (t - b[0]) * b[1];
        // Off the span the monomials lose accuracy fast; the windows extrapolate better.
        if (s >= -kFitReach && s <= kFitReach) {
            const double* p = b + 2 + 2 * degree;
            double x = p[0], y = p[1];
            for (int m = degree - 1; m >= 0; --m) {
                p -= 2;
                x = s * x + p[0];
                y = s * y + p[1];
            }
            return hermite::Saturated({x, y});
        }
    }
    return BlendHermiteSpan(k, q, t);
}

Vector2 Curve::EvaluateHermiteRoeschel(double t) const {
    return HermiteRoeschelPointAt(t);
}

// The windows of span q blended at t.
Vector2 Curve::BlendHermiteSpan(int k, int q, double t) const {
    const std::vector<double>& v = windowKnots.data;
    detail::Scratch<Vector2> blendScratch(k);
    const std::span<Vector2> s = blendScratch.Span();
    detail::Scratch<Vector2> windowScratch(k + 1);
    const std::span<Vector2> work = windowScratch.Span();
    for (int j = 0; j < k; ++j) {
        const std::size_t w = static_cast<std::size_t>(q - k + 1 + j);
        const std::vector<Vector2>& items = localGroupPoints[w].points;
        const std::size_t used = std::min(items.size(), work.size());
        std::copy_n(items.begin(), used, work.begin());
        hermite::HermiteInPlace(t, work.first(used), localNodes[w].data, localGroupSizes[w].data);
        s[j] = work[0];
    }

    // de Boor over the knots V[q - k + 2 ..]; a zero span contributes nothing.
    auto a = [&](int j) { return v[static_cast<std::size_t>(q - k + 2 + j)]; };
    for (int r = 0; r <= k - 2; ++r) {
        for (int j = 0; j <= k - r - 2; ++j) {
            const double lo = a(j + r);
            const double hi = a(j + k - 1);
            const double d = hi - lo;
            if (std::fabs(d) < kMinSpan) {
                s[j] = Vector2();
            } else {
                s[j] = {((t - lo) * s[j + 1].x + (hi - t) * s[j].x) / d,
                        ((t - lo) * s[j + 1].y + (hi - t) * s[j].y) / d};
            }
        }
    }
    return hermite::Saturated(s[0]);
}

}  // namespace lom
