// Random drawings for the benchmarks: curves of the four entered kinds in turn (colours by
// kind, every other group of four closed), 5 weighted points each, control polygons on.
#pragma once

#include <random>
#include <vector>

#include "curves/curve.h"

namespace lom::bench {

struct RandomDrawing {
    int count = 1000;
    // The points lie in [-halfWidth, halfWidth] x [-halfHeight, halfHeight] (cm).
    double halfWidth = 12.0;
    double halfHeight = 8.0;
    int samples = 401;
    // Above 0: each curve's points lie within `reach` of a point of that area, as drawn
    // curves do; else anywhere in it.
    double reach = 0.0;
    unsigned seed = 20240307;
};

inline std::vector<Curve> RandomCurves(const RandomDrawing& d) {
    std::mt19937 rng(d.seed);
    std::uniform_real_distribution<double> x(-d.halfWidth, d.halfWidth),
        y(-d.halfHeight, d.halfHeight), w(0.5, 2.0), near(-d.reach, d.reach);
    const CurveKind kinds[] = {CurveKind::Interpolation, CurveKind::Bezier, CurveKind::BSpline,
                               CurveKind::Roeschel};
    const RgbColor colors[] = {RgbColor(Black), RgbColor(Red), RgbColor(Green), RgbColor(Blue)};
    std::vector<Curve> out;
    out.reserve(static_cast<std::size_t>(d.count));
    for (int i = 0; i < d.count; ++i) {
        PointList3 pts(5, RgbColor(Black), 0.05);
        if (d.reach > 0.0) {
            const double cx = x(rng), cy = y(rng);
            for (int j = 0; j < 5; ++j) {
                const double weight = w(rng);
                pts.At(j) = {weight, weight * (cx + near(rng)), weight * (cy + near(rng))};
            }
        } else {
            for (int j = 0; j < 5; ++j) {
                const double weight = w(rng);
                pts.At(j) = {weight, weight * x(rng), weight * y(rng)};
            }
        }
        const CurveShape shape = i % 8 < 4 ? CurveShape::BeginToEnd : CurveShape::Closed;
        out.emplace_back(pts, CurveSettings{kinds[i % 4], d.samples, Parametrization::Chordal, 4,
                                            shape, true, colors[i % 4], 0.05});
    }
    return out;
}

}  // namespace lom::bench
