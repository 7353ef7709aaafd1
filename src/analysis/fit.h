// A B-spline curve fitted to points by least squares: parameters by the uniform, chordal or
// centripetal rule normalised to [0, 1], knots by averaging those parameters, control points
// from the normal equations (banded, solved by Cholesky), the first and last point kept
// exactly when asked. With as many control points as points the fit interpolates. The
// result is a kind-8 curve, with every point's distance to it (to the curve, not to the
// point of its parameter).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "curves/curve.h"
#include "text/result.h"

namespace lom {

enum class FitEnds { Free, Fixed };

struct FitOptions {
    int order = 4;                                    // 2 to 10
    std::optional<int> controlPoints = std::nullopt;  // from the order to the number of points
    std::optional<double> tolerance =
        std::nullopt;  // instead: the fewest control points within it (cm)
    Parametrization parametrization = Parametrization::Chordal;
    FitEnds ends = FitEnds::Fixed;
};

inline constexpr int kMinFitOrder = 2;
inline constexpr int kMaxFitOrder = 10;
// The most points one fit takes.
inline constexpr int kMaxFitPoints = 1'000'000;

struct FitResult {
    Curve curve;                     // kind 8, non-rational, clamped over [0, 1]
    std::vector<double> parameters;  // one per point, from 0 to 1
    std::vector<double> deviations;  // each point's distance to the curve
    double maxDeviation = 0.0;
    double rmsDeviation = 0.0;
    int solves = 0;  // least-squares solves made (more than one in a tolerance search)
};

// The fitted curve, or why there is none: fewer points than the order, a point that is not
// finite or lies beyond 1000000 cm, two points with the same parameter, options out of
// range. `style` gives the curve's colour, width, samples and polygon setting.
Result<FitResult> FitPoints(std::span<const Vector2> points, const FitOptions& options,
                            const CurveSettings& style);

// The normalised parameters of the points by the rule; empty when two coincide.
std::vector<double> FitParameters(std::span<const Vector2> points, Parametrization rule);

// The clamped knot vector of `controlPoints` control points of `order` over the parameters:
// their averages when it interpolates, else the approximation's averages.
std::vector<double> FitKnots(std::span<const double> parameters, int controlPoints, int order);

}  // namespace lom
