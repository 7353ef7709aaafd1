// The drawing the output benchmarks draw: 1000 curves of the four entered kinds, 5 weighted
// points each, 401 samples, control polygons on, kept well inside the exported window so that
// nothing is clipped away; and the screen they are drawn on.
#pragma once

#include <random>
#include <vector>

#include "curves/curve.h"

namespace lom::bench {

inline constexpr double kDotsPerMm = 4.0;  // a 100 dpi screen
inline constexpr int kWidth = 1160;        // 290 mm
inline constexpr int kHeight = 792;        // 198 mm

inline const std::vector<Curve>& Drawing() {
    static const std::vector<Curve> curves = [] {
        std::mt19937 rng(20240307);
        std::uniform_real_distribution<double> x(-7.0, 7.0), y(-4.0, 4.0), w(0.5, 2.0);
        const CurveKind kinds[] = {CurveKind::Interpolation, CurveKind::Bezier, CurveKind::BSpline,
                                   CurveKind::Roeschel};
        const RgbColor colors[] = {RgbColor(Black), RgbColor(Red), RgbColor(Green), RgbColor(Blue)};
        std::vector<Curve> out;
        for (int i = 0; i < 1000; ++i) {
            PointList3 pts(5, RgbColor(Black), 0.05);
            for (int j = 0; j < 5; ++j) {
                const double weight = w(rng);
                pts.At(j) = {weight, weight * x(rng), weight * y(rng)};
            }
            const CurveKind kind = kinds[i % 4];
            const CurveShape shape = i % 8 < 4 ? CurveShape::BeginToEnd : CurveShape::Closed;
            out.emplace_back(pts, CurveSettings{kind, 401, Parametrization::Chordal, 4, shape, true,
                                                colors[i % 4], 0.05});
        }
        return out;
    }();
    return curves;
}

}  // namespace lom::bench
