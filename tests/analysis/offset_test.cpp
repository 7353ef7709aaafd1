// Offset curves: within the tolerance of C + d N everywhere, loops cut, closed stays closed.
#include "analysis/offset.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "analysis/differential.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Describe;

// The offset's splines as dense polylines.
std::vector<std::vector<Vector2>> Polylines(const OffsetResult& r) {
    std::vector<std::vector<Vector2>> out;
    for (const OffsetSpline& s : r.curves) {
        const double u0 = s.knots.front(), u1 = s.knots.back();
        std::vector<Vector2> line;
        for (int i = 0; i <= 4000; ++i)
            line.push_back(OffsetSplinePoint(s, u0 + (u1 - u0) * i / 4000));
        out.push_back(std::move(line));
    }
    return out;
}

double DistanceTo(const std::vector<std::vector<Vector2>>& lines, Vector2 q) {
    double best = INFINITY;
    for (const std::vector<Vector2>& line : lines) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vector2 a = line[i], d = line[i + 1] - a;
            const double l2 = d.x * d.x + d.y * d.y;
            double s = l2 > 0.0 ? ((q.x - a.x) * d.x + (q.y - a.y) * d.y) / l2 : 0.0;
            s = std::clamp(s, 0.0, 1.0);
            best = std::min(best, (a + s * d - q).Length());
        }
    }
    return best;
}

// The offset's splines sampled at 4000 points each, for the distance of a point: the
// nearest sample, then a golden-section search of the parameter about it.
class SampledOffset {
  public:
    explicit SampledOffset(const OffsetResult& r) {
        for (const OffsetSpline& s : r.curves) {
            const double u0 = s.knots.front(), u1 = s.knots.back();
            Line line{&s, {}, {}};
            for (int i = 0; i <= kSamples; ++i) {
                line.u.push_back(u0 + (u1 - u0) * i / kSamples);
                line.p.push_back(OffsetSplinePoint(s, line.u.back()));
            }
            lines_.push_back(std::move(line));
        }
    }

    double DistanceTo(Vector2 q) const {
        double best = INFINITY;
        for (const Line& line : lines_) {
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < line.p.size(); ++i) {
                if ((line.p[i] - q).Length() < (line.p[nearest] - q).Length()) nearest = i;
            }
            const auto at = [&](double u) { return (OffsetSplinePoint(*line.s, u) - q).Length(); };
            double a = line.u[nearest == 0 ? 0 : nearest - 1];
            double b = line.u[std::min(nearest + 1, line.u.size() - 1)];
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            for (int it = 0; it < 60; ++it) {
                const double x1 = b - g * (b - a), x2 = a + g * (b - a);
                if (at(x1) < at(x2)) {
                    b = x2;
                } else {
                    a = x1;
                }
            }
            best = std::min({best, (line.p[nearest] - q).Length(), at(0.5 * (a + b))});
        }
        return best;
    }

  private:
    static constexpr int kSamples = 4000;
    struct Line {
        const OffsetSpline* s;
        std::vector<double> u;
        std::vector<Vector2> p;
    };
    std::vector<Line> lines_;
};

// Every base point moved by d along its normal lies within the tolerance of the offset,
// except where d k > 1 and about the loops that are cut away: there the moved point comes
// nearer than |d| to another part of the curve.
void ExpectAlongTheNormals(const Curve& c, const OffsetResult& r, double d, double tolerance,
                           const std::string& what) {
    const SampledOffset offset(r);
    std::vector<std::vector<Vector2>> base(1);
    for (int i = 0; i <= 4000; ++i)
        base[0].push_back(c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / 4000));
    for (int i = 0; i <= 300; ++i) {
        const double t = c.tStart + (c.tEnd - c.tStart) * i / 300;
        const CurveGeometry g = GeometryAt(c, t);
        if (!g.Regular() || d * *g.curvature > 0.9) continue;
        const Vector2 q = g.point + d * *g.normal;
        const double off = offset.DistanceTo(q);
        if (off < tolerance + 1e-9) continue;
        EXPECT_LT(DistanceTo(base, q), std::fabs(d) - 1e-4)
            << what << " at t = " << t << ": " << off << " from the offset";
    }
}

TEST(OffsetTest, CircleArcAtBothSides) {
    const double r = 2.0;
    const Curve arc = test::QuarterCircle(r);
    for (const double d : {0.5, -0.5, 1.5}) {
        const Result<OffsetResult> o = OffsetCurve(arc, {d, 0.001, OffsetSide::Left});
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.value.curves.size(), 1u);
        EXPECT_LE(o.value.maxDeviation, 0.001);
        EXPECT_GT(o.value.maxDeviation, 0.0);
        const OffsetSpline& s = o.value.curves[0];
        EXPECT_EQ(s.order, 4);
        EXPECT_EQ(s.knots.size(), s.points.size() + 4);
        // The arc runs anticlockwise: its left is towards the centre.
        for (int i = 0; i <= 200; ++i) {
            const double u = i / 200.0;
            EXPECT_NEAR(OffsetSplinePoint(s, u).Length(), r - d, 0.001) << d;
        }
        ExpectAlongTheNormals(arc, o.value, d, 0.001, "arc");
    }
    const Result<OffsetResult> both = OffsetCurve(arc, {0.5, 0.001, OffsetSide::Both});
    ASSERT_TRUE(both.ok);
    ASSERT_EQ(both.value.curves.size(), 2u);
    EXPECT_NEAR(OffsetSplinePoint(both.value.curves[0], 0.3).Length(), 1.5, 0.001);
    EXPECT_NEAR(OffsetSplinePoint(both.value.curves[1], 0.3).Length(), 2.5, 0.001);
    // A finer tolerance takes more pieces and stays within it.
    const Result<OffsetResult> fine = OffsetCurve(arc, {0.5, 1e-6, OffsetSide::Left});
    ASSERT_TRUE(fine.ok);
    EXPECT_LE(fine.value.maxDeviation, 1e-6);
    EXPECT_GT(fine.value.curves[0].points.size(), both.value.curves[0].points.size());
}

TEST(OffsetTest, WithinTheToleranceOnEveryKind) {
    std::mt19937 rng(2718);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        for (int round = 0; round < 6; ++round) {
            const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            const double length = ArcLength(c, c.tStart, c.tEnd);
            // Curves through a pole of their weight and those that stand still are left out.
            if (!(length > 1e-3) || length > 200.0) continue;
            const double d = round % 3 == 0 ? 0.1 : round % 3 == 1 ? -0.3 : 0.5;
            const Result<OffsetResult> o = OffsetCurve(c, {d, 0.001, OffsetSide::Left});
            ASSERT_TRUE(o.ok) << Describe(c) << ": " << o.error;
            EXPECT_LE(o.value.maxDeviation, 0.001) << Describe(c);
            ExpectAlongTheNormals(c, o.value, d, 0.001, Describe(c));
        }
    }
}

TEST(OffsetTest, LoopsAreCutWhereTheOffsetCrossesItself) {
    // y = x^2 from x = -2 to 2 turns left with radius 1/2 at its vertex; at d = 1 inside the
    // offset makes a loop there, which is cut at the point on the y axis.
    const Curve parabola = test::BezierOf({{-2, 4}, {0, -4}, {2, 4}});
    const double d = 1.0;
    const Result<OffsetResult> o = OffsetCurve(parabola, {d, 0.001, OffsetSide::Left});
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.value.curves.size(), 2u);
    const OffsetSpline& a = o.value.curves[0];
    const OffsetSpline& b = o.value.curves[1];
    const Vector2 corner = a.points.back();
    EXPECT_NEAR((corner - b.points.front()).Length(), 0.0, 1e-9);
    EXPECT_NEAR(corner.x, 0.0, 1e-9);
    // No point of what is left is nearer the parabola than d (less the tolerance).
    for (const auto& line : Polylines(o.value)) {
        for (std::size_t i = 0; i < line.size(); i += 20) {
            double nearest = INFINITY;
            for (int k = 0; k <= 4000; ++k) {
                nearest = std::min(nearest, (parabola.PointAt(k / 4000.0) - line[i]).Length());
            }
            EXPECT_GT(nearest, d - 0.002) << line[i].x << ", " << line[i].y;
        }
    }
    ExpectAlongTheNormals(parabola, o.value, d, 0.001, "parabola");
}

TEST(OffsetTest, ClosedCurvesGiveClosedOffsets) {
    const Curve closed =
        test::Controlled(test::Homogeneous({{0, 0}, {4, -1}, {6, 2}, {3, 5, 2}, {-1, 3}}),
                         CurveKind::BSpline, 4, CurveShape::Closed);
    const Result<OffsetResult> o = OffsetCurve(closed, {0.2, 0.001, OffsetSide::Both});
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.value.curves.size(), 2u);
    for (const OffsetSpline& s : o.value.curves) {
        EXPECT_TRUE(s.closed);
        EXPECT_EQ(s.points.front(), s.points.back());
        ExpectAlongTheNormals(closed, o.value, s.distance, 0.001, "closed");
    }
}

TEST(OffsetTest, APointGivenTwiceIsABreak) {
    // A closed polygon (order 2) whose fourth point repeats the third with another weight:
    // the span between them stands still, and the offset leaves it out.
    const Curve polygon =
        test::Controlled(test::Homogeneous({{0, 0}, {4, 0}, {4, 3, 1.6}, {4, 3, 0.6}, {0, 3}}),
                         CurveKind::BSpline, 2, CurveShape::Closed);
    const Result<OffsetResult> o = OffsetCurve(polygon, {0.3, 0.001, OffsetSide::Left});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_LE(o.value.maxDeviation, 0.001);
    // One offset line per side of the rectangle: the corners part them.
    EXPECT_EQ(o.value.curves.size(), 4u);
    std::size_t points = 0;
    for (const OffsetSpline& s : o.value.curves) points += s.points.size();
    EXPECT_LT(points, 200u);
    ExpectAlongTheNormals(polygon, o.value, 0.3, 0.001, "polygon");
}

TEST(OffsetTest, SplinesAreNurbsCurves) {
    const Curve parabola = test::BezierOf({{-2, 4}, {0, -4}, {2, 4}});
    const Result<OffsetResult> o = OffsetCurve(parabola, {-0.4, 0.001, OffsetSide::Both});
    ASSERT_TRUE(o.ok);
    for (const OffsetSpline& s : o.value.curves) {
        const Curve c = OffsetSplineCurve(s, parabola);
        EXPECT_EQ(c.kind, CurveKind::Nurbs);
        EXPECT_EQ(c.order, 4);
        EXPECT_EQ(c.tStart, s.knots.front());
        EXPECT_EQ(c.tEnd, s.knots.back());
        for (int i = 0; i <= 50; ++i) {
            const double u = c.tStart + (c.tEnd - c.tStart) * i / 50;
            EXPECT_TRUE(test::Close(c.PointAt(u), OffsetSplinePoint(s, u), 1e-12)) << u;
        }
    }
}

TEST(OffsetTest, RefusesBadInput) {
    const Curve arc = test::QuarterCircle(1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(OffsetCurve(arc, {0.0, 0.001, OffsetSide::Left}).error,
              "the distance must be a number other than 0");
    EXPECT_EQ(OffsetCurve(arc, {nan, 0.001, OffsetSide::Left}).error,
              "the distance must be a number other than 0");
    EXPECT_EQ(OffsetCurve(arc, {0.5, 0.0, OffsetSide::Left}).error,
              "the tolerance must be a length above 1e-8 cm");
    EXPECT_EQ(OffsetCurve(arc, {0.5, nan, OffsetSide::Left}).error,
              "the tolerance must be a length above 1e-8 cm");
}

}  // namespace
}  // namespace lom
