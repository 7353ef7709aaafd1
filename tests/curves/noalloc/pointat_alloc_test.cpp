// Drawing evaluates PointAt hundreds of times per curve and repaint; for curves of up to 64
// control points it must not touch the heap.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "curves/curve.h"
#include "support/settingsprint.h"

namespace {
// Replaces the global operator new and delete with versions that count calls and requested bytes
// per thread, then measures curve operations by the difference between two readings. One group of
// tests requires that sampling PointAt leaves the call count unchanged for up to 64 points or
// items. Another requires that copying a curve requests as many bytes as HeapBytes reports. The
// counters only grow, so a reading must be taken right before the measured work, after the curve
// and its input are built.
thread_local long allocations = 0;
// Sums the sizes asked for, without the allocator's own overhead; freeing does not lower it.
thread_local std::size_t allocatedBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    allocatedBytes += size;
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so it has to go back through free; a null
// pointer is fine.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Builds n points at plane positions (i, 5i mod 7) with weights cycling through 1, 1.25 and 1.5,
// stored as (w, w*x, w*y). Point 4 has weight 1.25 and position (4, 6), so it is stored as (1.25,
// 5, 7.5). The growing x keeps neighbours apart, so no chord is zero.
PointList3 Points(int n) {
    PointList3 pts(n, RgbColor(Black), 0.05);
    for (int i = 0; i < n; ++i) {
        const double w = 1.0 + 0.25 * (i % 3);
        pts.At(i) = Vector3(w, w * i, w * ((i * 5) % 7));
    }
    return pts;
}

// Returns how many allocations 401 evaluations across the whole range make. The curve arrives
// built, so its construction is not counted.
long AllocationsWhileSampling(const Curve& c) {
    const long before = allocations;
    double sink = 0;
    for (int i = 0; i <= 400; ++i) {
        const Vector2 p = c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / 400.0);
        sink += p.x + p.y;
    }
    // Runs before the final reading, so a passing check must not allocate either.
    EXPECT_TRUE(sink == sink);  // keeps the loop; NaN would show here too
    return allocations - before;
}

TEST(PointAtAllocationTest, NoHeapUpTo64ControlPoints) {
    // The smallest curve, a middle size and the limit itself.
    for (int n : {2, 10, 64}) {
        const PointList3 pts = Points(n);
        for (CurveKind kind : {CurveKind::Interpolation, CurveKind::Bezier}) {
            const Curve c(pts, CurveSettings{kind, 401, Parametrization::Chordal, 4,
                                             CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
            EXPECT_EQ(AllocationsWhileSampling(c), 0) << "kind " << kind << ", " << n;
        }
        for (CurveKind kind : {CurveKind::BSpline, CurveKind::Roeschel}) {
            for (CurveShape shape :
                 {CurveShape::Ordinary, CurveShape::BeginToEnd, CurveShape::Closed}) {
                // Every order up to the number of points, including the largest.
                for (int order : {1, 2, 3, 4, 5, 6, 7, 12, n}) {
                    // The list of orders is not cut to n: with n = 2, orders 3 to 12 exceed the
                    // number of points and must still evaluate without the heap.
                    const Curve c(pts, CurveSettings{kind, 401, Parametrization::Centripetal, order,
                                                     shape, true, RgbColor(Black), 0.05});
                    EXPECT_EQ(AllocationsWhileSampling(c), 0)
                        << "kind " << kind << ", shape " << shape << ", order " << order << ", "
                        << n << " points";
                }
            }
        }
    }
}

TEST(PointAtAllocationTest, NoHeapForGroupKindsUpTo64Items) {
    for (int n : {2, 10, 64}) {
        PointList2 items(n, RgbColor(Black), 0.05);
        // Every n in the list is even, so n / 2 groups of two use up the items exactly.
        DoubleArray nodes(n / 2);
        IntArray sizes(n / 2);
        for (int i = 0; i < n; ++i) items.At(i) = Vector2(0.5 * i, (i * 3) % 5);
        for (int g = 0; g < n / 2; ++g) {
            // Distinct, increasing nodes, one for each group.
            nodes.At(g) = g;
            sizes.At(g) = 2;
        }
        const Curve taylor(0.0, items,
                           CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Black)});
        const Curve hermite(items, nodes, sizes,
                            CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Black)});
        const Curve blended(items, sizes,
                            CurveSettings{.kind = CurveKind::HermiteRoeschel,
                                          .order = 3,
                                          .shape = CurveShape::BeginToEnd,
                                          .color = RgbColor(Black)});
        EXPECT_EQ(AllocationsWhileSampling(taylor), 0) << n;
        EXPECT_EQ(AllocationsWhileSampling(hermite), 0) << n;
        EXPECT_EQ(AllocationsWhileSampling(blended), 0) << n;
    }
}

TEST(PointAtAllocationTest, CountingWorks) {
    // The counter sees an allocation when one happens, so the zeros above mean something.
    const long before = allocations;
    // What follows the reading is counted: the points, the curve and the evaluation that is handed
    // this empty work list.
    PointList3 work;
    const Curve c(Points(5), CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 4,
                                           CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
    c.EvaluateBezier(0.5, work);
    EXPECT_GT(allocations, before);
}

// The undo history counts a kept copy by HeapBytes: a copy allocates just that, for curves
// with span polynomials and fast forms too.
TEST(HeapBytesTest, ACopyAllocatesWhatHeapBytesSays) {
    // Well above the 64 points of the tests before, so the curves hold long lists.
    const PointList3 pts = Points(300);
    std::vector<Curve> curves;
    for (CurveKind kind : {Interpolation, Bezier, BSpline, Roeschel, Taylor}) {
        curves.emplace_back(
            pts, CurveSettings{kind, 401, Chordal, 4, BeginToEnd, true, RgbColor(Black), 0.05});
    }
    PointList2 groups(300, RgbColor(Black), 0.05);
    DoubleArray nodes(300);
    IntArray sizes(300);
    for (int i = 0; i < 300; ++i) {
        groups.At(i) = Vector2(i, (i * 7) % 5);
        nodes.At(i) = i;
        sizes.At(i) = 1;
    }
    curves.emplace_back(groups, nodes, sizes, CurveSettings{.kind = Hermite});
    // The groups must add up to the 300 items: first 300 groups of one, now 100 groups of three.
    sizes.Resize(100);
    for (int i = 0; i < 100; ++i) sizes.At(i) = 3;
    curves.emplace_back(groups, sizes, CurveSettings{.kind = HermiteRoeschel, .order = 3});
    for (const Curve& c : curves) {
        const std::size_t before = allocatedBytes;
        // The copy is the only work between the two readings, so the difference is what it
        // requested.
        const Curve copy(c);
        const std::size_t used = allocatedBytes - before;
        // Asked of the copy, not of c, because a copied vector may have less capacity than its
        // source.
        EXPECT_EQ(used, copy.HeapBytes()) << "kind " << c.kind;
        // Beyond the lists the curve shows: the span polynomials and fast forms.
        std::size_t shown = 0;
        // Capacity rather than size, since a vector's heap block covers its unused room too.
        for (const auto* v : {&c.controlPoints.points, &c.ExtendedPoints().points})
            shown += v->capacity() * sizeof(Vector3);
        shown += c.groupPoints.points.capacity() * sizeof(Vector2) +
                 (c.Knots().data.capacity() + c.WindowKnots().data.capacity() +
                  c.nodes.data.capacity()) *
                     sizeof(double) +
                 c.groupSizes.data.capacity() * sizeof(std::int32_t);
        // Each inner list counts twice: the object itself, which sits in the outer list's heap
        // block, and its own buffer.
        for (const PointList2& l : c.LocalGroupPoints())
            shown += sizeof(l) + l.points.capacity() * sizeof(Vector2);
        for (const IntArray& a : c.LocalGroupSizes())
            shown += sizeof(a) + a.data.capacity() * sizeof(std::int32_t);
        for (const DoubleArray& a : c.LocalNodes())
            shown += sizeof(a) + a.data.capacity() * sizeof(double);
        // The margin asks for more than one further double per point, 2400 bytes, so HeapBytes
        // cannot pass by counting the visible lists alone.
        EXPECT_GT(copy.HeapBytes(), shown + 300 * sizeof(double)) << "kind " << c.kind;
    }
}

}  // namespace
}  // namespace lom
