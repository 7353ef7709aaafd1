// Curves for the analysis tests: hand-made ones and seeded random ones of every kind.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "curves/curve.h"

namespace lom::test {

struct WeightedPoint {
    double x;
    double y;
    double w = 1.0;
};

inline PointList3 Homogeneous(std::initializer_list<WeightedPoint> pts) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    int i = 0;
    for (const WeightedPoint& p : pts) list.At(i++) = Vector3(p.w, p.w * p.x, p.w * p.y);
    return list;
}

// Kinds 1 to 4 as the editor makes them.
inline Curve Controlled(const PointList3& pts, CurveKind kind, int order = 4,
                        CurveShape shape = CurveShape::BeginToEnd,
                        Parametrization parametrization = Parametrization::Uniform) {
    return Curve(
        pts, CurveSettings{kind, 401, parametrization, order, shape, true, RgbColor(Black), 0.05});
}

inline Curve BezierOf(std::initializer_list<WeightedPoint> pts) {
    return Controlled(Homogeneous(pts), CurveKind::Bezier);
}

inline PointList2 Items(const std::vector<Vector2>& items) {
    PointList2 list(static_cast<int>(items.size()), RgbColor(Black), 0.05);
    list.points = items;
    return list;
}

inline IntArray Sizes(const std::vector<std::int32_t>& sizes) {
    IntArray a(static_cast<int>(sizes.size()));
    a.data = sizes;
    return a;
}

inline Curve TaylorOf(double t0, const std::vector<Vector2>& items) {
    return Curve(t0, Items(items),
                 CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Black)});
}

inline Curve HermiteOf(const std::vector<Vector2>& items, const std::vector<double>& nodes,
                       const std::vector<std::int32_t>& sizes) {
    DoubleArray n(static_cast<int>(nodes.size()));
    n.data = nodes;
    return Curve(Items(items), n, Sizes(sizes),
                 CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
}

inline Curve HermiteRoeschelOf(const std::vector<Vector2>& items,
                               const std::vector<std::int32_t>& sizes, int order,
                               CurveShape shape) {
    return Curve(Items(items), Sizes(sizes),
                 CurveSettings{.kind = CurveKind::HermiteRoeschel,
                               .order = order,
                               .shape = shape,
                               .color = RgbColor(Black)});
}

// The quarter of the circle of radius r about the origin from (r, 0) to (0, r).
inline Curve QuarterCircle(double r) {
    const double w = std::sqrt(0.5);
    return BezierOf({{r, 0}, {r, r, w}, {0, r}});
}

// A random curve of the kind; shape, order and parametrization are drawn where the kind
// has them (shape is given for the kinds that use it). Control points lie in [-5, 5]^2,
// weights in [0.5, 2] (the last point may repeat the position before), derivative vectors in [-3,
// 3]^2.
inline Curve RandomCurve(std::mt19937& rng, CurveKind kind, CurveShape shape) {
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0), weight(0.5, 2.0),
        derivative(-3.0, 3.0), gap(0.5, 1.5), start(-2.0, 2.0);
    const auto count = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const auto items = [&](const std::vector<std::int32_t>& sizes) {
        std::vector<Vector2> out;
        for (const std::int32_t s : sizes) {
            out.emplace_back(coordinate(rng), coordinate(rng));
            for (int j = 1; j < s; ++j) out.emplace_back(derivative(rng), derivative(rng));
        }
        return out;
    };
    const auto sizes = [&](int groups) {
        std::vector<std::int32_t> out;
        for (int g = 0; g < groups; ++g) out.push_back(count(1, 3));
        return out;
    };
    switch (kind) {
        case CurveKind::Taylor:
            return TaylorOf(start(rng), items({count(1, 6)}));
        case CurveKind::Hermite: {
            const std::vector<std::int32_t> s = sizes(count(1, 4));
            std::vector<double> nodes{start(rng)};
            while (nodes.size() < s.size()) nodes.push_back(nodes.back() + gap(rng));
            // Nodes need not run upwards.
            if (count(0, 1) == 1) std::reverse(nodes.begin(), nodes.end());
            return HermiteOf(items(s), nodes, s);
        }
        case CurveKind::HermiteRoeschel: {
            const std::vector<std::int32_t> s = sizes(count(2, 5));
            return HermiteRoeschelOf(items(s), s, count(1, 4), shape);
        }
        case CurveKind::Nurbs: {
            // Uneven knots, some repeated up to the order (breaks), clamped or not.
            const int k = count(2, 6);
            const int n = count(k - 1, k + 6);
            PointList3 pts(n + 1, RgbColor(Black), 0.05);
            for (int i = 0; i <= n; ++i) {
                const double w = weight(rng);
                pts.At(i) = Vector3(w, w * coordinate(rng), w * coordinate(rng));
            }
            const bool clamped = count(0, 1) == 1;
            for (;;) {
                DoubleArray u(n + k + 1);
                double at = start(rng);
                for (int i = 0; i <= n + k; ++i) {
                    const bool held = (clamped && (i < k || i > n + 1)) || count(0, 5) == 0;
                    if (i > 0 && !held) at += gap(rng);
                    u.At(i) = at;
                }
                if (NurbsKnotError(u.data, k, n).empty()) {
                    return Curve(pts, u,
                                 CurveSettings{.kind = CurveKind::Nurbs,
                                               .order = k,
                                               .shape = shape,
                                               .color = RgbColor(Black)});
                }
            }
        }
        default: {
            const int minimum = kind == CurveKind::Bezier ? 1 : 2;
            const int n = count(minimum + 1, kind == CurveKind::Interpolation ? 7 : 9);
            PointList3 pts(n, RgbColor(Black), 0.05);
            for (int i = 0; i < n; ++i) {
                const double w = weight(rng);
                pts.At(i) = Vector3(w, w * coordinate(rng), w * coordinate(rng));
                // Now and then the last point repeats the position before: under chordal spacing
                // the two share a parameter value. (Earlier, a zero chord makes the next
                // parameter step 1e5 times the chord, and the curve's own evaluation loses
                // the digits these tests compare.)
                if (i > 0 && i == n - 1 && count(0, 2) == 0) {
                    // With its own weight, so that it matters which of the two is used.
                    pts.At(i) = (w / pts.At(i - 1).x) * pts.At(i - 1);
                }
            }
            const int order = kind == CurveKind::BSpline ? count(1, 5) : count(1, 4);
            return Controlled(pts, kind, order, shape, Parametrization{count(0, 2)});
        }
    }
}

// The kinds with their shapes: every shape where the kind has shapes.
struct KindShape {
    CurveKind kind;
    CurveShape shape;
};

inline std::vector<KindShape> AllKindsAndShapes() {
    std::vector<KindShape> out;
    for (int k = 1; k <= kKindCount; ++k) {
        const CurveKind kind{k};
        const bool shaped = kind == CurveKind::BSpline || kind == CurveKind::Roeschel ||
                            kind == CurveKind::HermiteRoeschel;
        for (CurveShape shape :
             {CurveShape::Ordinary, CurveShape::BeginToEnd, CurveShape::Closed}) {
            if (shaped || shape == CurveShape::BeginToEnd) out.push_back({kind, shape});
        }
    }
    return out;
}

inline std::string Describe(const Curve& c) {
    return "kind " + std::to_string(static_cast<int>(c.kind)) + ", shape " +
           std::to_string(static_cast<int>(c.shape)) + ", order " + std::to_string(c.order) +
           ", parametrization " + std::to_string(static_cast<int>(c.parametrization)) + ", " +
           std::to_string(c.controlPoints.count) + " points";
}

// |a - b| <= tol * max(1, |b|).
inline ::testing::AssertionResult Close(Vector2 a, Vector2 b, double tol) {
    const double d = (a - b).Length();
    if (d <= tol * std::max(1.0, b.Length())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is " << d << " from ("
                                         << b.x << ", " << b.y << "), relative tolerance " << tol;
}

inline ::testing::AssertionResult Close(double a, double b, double tol) {
    const double d = std::fabs(a - b);
    if (d <= tol * std::max(1.0, std::fabs(b))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a << " is " << d << " from " << b << ", relative tolerance " << tol;
}

}  // namespace lom::test
