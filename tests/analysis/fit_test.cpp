// Least-squares fits: parameters and knots, the solve against a dense one, interpolation,
// deviations, the tolerance search and what is refused.
#include "analysis/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lom {
namespace {

// Checks FitPoints against independent calculations on small exact point sets and on noisy samples
// of a smooth wave. The parameters and knots are tested first, since the later comparison with a
// dense solution rebuilds the same system from FitParameters and FitKnots. Deviations are then
// measured against a fine sampling of the fitted curve, and bad input must come back as an exact
// message. The samples use a fixed seed so that a run can be repeated, and their count must be at
// least 2 because the spacing divides by count - 1.
std::vector<Vector2> Noisy(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.01);
    std::vector<Vector2> q;
    for (int i = 0; i < count; ++i) {
        const double t = 6.0 * i / (count - 1);
        q.push_back({t + noise(rng), std::sin(t) + 0.3 * std::cos(3 * t) + noise(rng)});
    }
    return q;
}

// For input that should succeed: an error is recorded with its message but does not stop the
// caller, which then works on whatever value the result holds. Refusals are tested on FitPoints
// directly.
FitResult Fit(const std::vector<Vector2>& q, FitOptions options) {
    Result<FitResult> r = FitPoints(q, options, CurveSettings{});
    EXPECT_TRUE(r.ok) << r.error;
    return std::move(r.value);
}

std::vector<Vector2> ControlPoints(const Curve& c) {
    std::vector<Vector2> p;
    // The weight is divided out so that the points can be compared with plain x and y solutions.
    for (const Vector3& v : c.ValidControlPoints()) p.push_back(v.FromHomogeneous());
    return p;
}

// Cox-de Boor, written as plainly as possible, for the dense reference.
double Basis(const std::vector<double>& u, int i, int p, double t) {
    if (p == 0) {
        // The spans are half open, so a parameter on an inner knot counts for one span only. The
        // very last knot would then belong to none, so the last nonempty span includes its right
        // end: with knots 0, 0, 1, 1 and t = 1, i = 1 gives 1.
        const bool last = t == u.back() && u[i] < u[i + 1] && u[i + 1] == u.back();
        return (u[i] <= t && t < u[i + 1]) || last ? 1.0 : 0.0;
    }
    double v = 0.0;
    // With repeated knots the denominator can be 0; such a term counts as 0 and is skipped.
    if (u[i + p] > u[i]) v += (t - u[i]) / (u[i + p] - u[i]) * Basis(u, i, p - 1, t);
    if (u[i + p + 1] > u[i + 1])
        v += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(u, i + 1, p - 1, t);
    return v;
}

TEST(Fit, ParametersAndKnotsOfTheTextbookInterpolation) {
    // Five points whose chords are 5, 4, 5 and 3 long: chordal parameters 0, 5/17, 9/17,
    // 14/17, 1 and, for a cubic through them, the one inner knot 28/51.
    const std::vector<Vector2> q = {{0, 0}, {3, 4}, {-1, 4}, {-4, 0}, {-4, -3}};
    const std::vector<double> u = FitParameters(q, Parametrization::Chordal);
    const std::vector<double> expected = {0, 5.0 / 17, 9.0 / 17, 14.0 / 17, 1};
    ASSERT_EQ(u.size(), expected.size());
    for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], expected[i], 1e-15);
    const std::vector<double> knots = FitKnots(u, 5, 4);
    // The number of knots is control points plus order, 5 + 4.
    EXPECT_EQ(knots.size(), 9u);
    // The inner knot is the mean of the three inner parameters: (5 + 9 + 14) / (3 * 17) = 28/51.
    EXPECT_NEAR(knots[4], 28.0 / 51, 1e-15);
    // The end knots are repeated as often as the order, which makes the curve begin and end at its
    // outer control points.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(knots[static_cast<std::size_t>(i)], 0.0);
        EXPECT_EQ(knots[static_cast<std::size_t>(5 + i)], 1.0);
    }
    // Uniform and centripetal parameters of the same points.
    EXPECT_NEAR(FitParameters(q, Parametrization::Uniform)[1], 0.25, 1e-15);
    // Centripetal parameters add up the square roots of the chords 5, 4, 5 and 3.
    const double root = std::sqrt(5.0) + 2.0 + std::sqrt(5.0) + std::sqrt(3.0);
    EXPECT_NEAR(FitParameters(q, Parametrization::Centripetal)[1], std::sqrt(5.0) / root, 1e-15);

    // The interpolating cubic passes through every point at its parameter.
    const FitResult r = Fit(q, {.order = 4});
    for (std::size_t k = 0; k < q.size(); ++k) {
        const Vector2 c = r.curve.PointAt(expected[k]);
        EXPECT_NEAR(c.x, q[k].x, 1e-12);
        EXPECT_NEAR(c.y, q[k].y, 1e-12);
    }
    EXPECT_LT(r.maxDeviation, 1e-12);
}

TEST(Fit, ControlPointsAreTheDenseLeastSquaresSolution) {
    for (const FitEnds ends : {FitEnds::Fixed, FitEnds::Free}) {
        for (const int order : {2, 3, 4, 6}) {
            SCOPED_TRACE("order " + std::to_string(order) +
                         (ends == FitEnds::Fixed ? " fixed" : " free"));
            const std::vector<Vector2> q = Noisy(60, 7u + static_cast<unsigned>(order));
            const int count = 12;
            const FitResult r = Fit(q, {.order = order, .controlPoints = count, .ends = ends});
            // The parameters and knots must be those the fit used itself; otherwise the two
            // solutions belong to different systems.
            const std::vector<double> u = FitParameters(q, Parametrization::Chordal);
            const std::vector<double> knots = FitKnots(u, count, order);
            // The normal equations of every point, in full, solved by elimination with
            // pivoting; the fixed ends as two extra equations of great weight would blur
            // the comparison, so their unknowns are removed instead.
            const int first = ends == FitEnds::Fixed ? 1 : 0;
            const int last = ends == FitEnds::Fixed ? count - 2 : count - 1;
            const int n = last - first + 1;
            // The two additional columns hold the right-hand sides for x and y, so one elimination
            // solves both.
            std::vector<std::vector<double>> a(n, std::vector<double>(n + 2, 0.0));
            const int k0 = ends == FitEnds::Fixed ? 1 : 0;
            const int k1 = ends == FitEnds::Fixed ? static_cast<int>(q.size()) - 2
                                                  : static_cast<int>(q.size()) - 1;
            for (int k = k0; k <= k1; ++k) {
                std::vector<double> row(count);
                for (int i = 0; i < count; ++i) row[i] = Basis(knots, i, order - 1, u[k]);
                // Fixed end control points equal the end data points, so their share is moved to
                // the right-hand side before the row is added.
                Vector2 rhs = q[k];
                if (ends == FitEnds::Fixed)
                    rhs = rhs - row[0] * q.front() - row[count - 1] * q.back();
                for (int i = 0; i < n; ++i) {
                    // Summing the products of each row with itself builds the normal equations,
                    // one data point at a time.
                    for (int j = 0; j < n; ++j) a[i][j] += row[first + i] * row[first + j];
                    a[i][n] += row[first + i] * rhs.x;
                    a[i][n + 1] += row[first + i] * rhs.y;
                }
            }
            for (int c = 0; c < n; ++c) {
                int pivot = c;
                for (int i = c + 1; i < n; ++i)
                    if (std::fabs(a[i][c]) > std::fabs(a[pivot][c])) pivot = i;
                std::swap(a[c], a[pivot]);
                // Rows above the pivot are cleared as well as those below, so the matrix ends up
                // diagonal and each unknown is one division, without back substitution.
                for (int i = 0; i < n; ++i) {
                    if (i == c) continue;
                    const double f = a[i][c] / a[c][c];
                    for (int j = c; j < n + 2; ++j) a[i][j] -= f * a[c][j];
                }
            }
            const std::vector<Vector2> p = ControlPoints(r.curve);
            ASSERT_EQ(static_cast<int>(p.size()), count);
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(p[first + i].x, a[i][n] / a[i][i], 1e-10);
                EXPECT_NEAR(p[first + i].y, a[i][n + 1] / a[i][i], 1e-10);
            }
            if (ends == FitEnds::Fixed) {
                // Fixed ends must be the data points exactly, not merely within rounding.
                EXPECT_EQ(p.front(), q.front());
                EXPECT_EQ(p.back(), q.back());
            }
        }
    }
}

TEST(Fit, DeviationsAreDistancesToTheCurveAndTheToleranceSearchFindsTheFewestPoints) {
    const std::vector<Vector2> q = Noisy(200, 3);
    const FitResult r = Fit(q, {.order = 4, .controlPoints = 9});
    // Against a dense sample of the drawn curve.
    std::vector<Vector2> dense;
    // A sample can only overestimate the distance to the curve, since the true nearest point may
    // lie between two samples. That is why the reported deviation may be smaller by up to 1e-6 but
    // larger only by rounding.
    for (int i = 0; i <= 200000; ++i) dense.push_back(r.curve.PointAt(i / 200000.0));
    double largest = 0.0, squares = 0.0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        double nearest = INFINITY;
        for (Vector2 d : dense) nearest = std::min(nearest, (d - q[k]).Length());
        EXPECT_NEAR(r.deviations[k], nearest, 1e-6);
        EXPECT_LE(r.deviations[k], nearest + 1e-12);
        largest = std::max(largest, nearest);
        squares += nearest * nearest;
    }
    EXPECT_NEAR(r.maxDeviation, largest, 1e-6);
    EXPECT_NEAR(r.rmsDeviation, std::sqrt(squares / q.size()), 1e-6);

    const double tolerance = 0.03;
    const FitResult within = Fit(q, {.order = 4, .tolerance = tolerance});
    EXPECT_LE(within.maxDeviation, tolerance);
    const int count = static_cast<int>(within.curve.ValidControlPoints().size());
    // One control point fewer must miss the tolerance, which shows that the search did not stop at
    // a larger number than its neighbour.
    const FitResult fewer = Fit(q, {.order = 4, .controlPoints = count - 1});
    EXPECT_GT(fewer.maxDeviation, tolerance) << count;
}

TEST(Fit, RefusesWhatCannotBeFittedWithAMessage) {
    const std::vector<Vector2> good = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    struct Case {
        std::vector<Vector2> points;
        FitOptions options;
        const char* message;
    };
    // The messages number points from 1, so the NaN at index 1 is point 2. The range for control
    // points runs from the order to the number of points, here 4 to 5. A tolerance of 0 counts as
    // given and is refused, unlike one left out.
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 1}, {2, 0}},
         {.order = 4},
         "A curve of order 4 needs at least 4 points, not 3."},
        {{{0, 0}, {1, 1}, {1, 1}, {3, 1}},
         {.order = 3},
         "Two consecutive points coincide, so they would get the same parameter."},
        {{{0, 0}, {NAN, 1}, {2, 0}, {3, 1}}, {.order = 3}, "Point 2 is not a number."},
        {{{0, 0}, {1, 1}, {2e6, 0}, {3, 1}}, {.order = 3}, "Point 3 lies beyond 1000000 cm."},
        {good, {.order = 11}, "The order must be from 2 to 10, not 11."},
        {good,
         {.order = 4, .controlPoints = 6},
         "The number of control points must be from 4 to 5, not 6."},
        {good, {.order = 4, .tolerance = 0.0}, "The tolerance must be a distance above 0."},
    };
    for (const Case& c : cases) {
        const Result<FitResult> r = FitPoints(c.points, c.options, CurveSettings{});
        EXPECT_FALSE(r.ok);
        // The text is compared in full, so rewording a message means changing it here too.
        EXPECT_EQ(r.error, c.message);
    }
}

}  // namespace
}  // namespace lom
