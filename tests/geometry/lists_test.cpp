/*
 * Checks how point lists and number arrays are sized, reset, copied and emptied, and which style
 * they start with. A list's `count` is a field beside its container, so several tests look at
 * both. Copies are made into a target that already has another size, and one side is then written
 * to, which shows that the two share no storage.
 */
#include <gtest/gtest.h>

#include "geometry/arrays.h"
#include "geometry/graphicobject.h"
#include "geometry/pointlist.h"

namespace lom {
namespace {

TEST(GraphicObjectTest, Defaults) {
    GraphicObject g;
    EXPECT_EQ(g.color, RgbColor(Black));
    EXPECT_DOUBLE_EQ(g.lineWidth, 0.035);
    PointList2 p2;
    PointList3 p3;
    // Both lists start with a wider line than a plain GraphicObject: 0.05 against 0.035.
    EXPECT_DOUBLE_EQ(p2.lineWidth, 0.05);
    EXPECT_DOUBLE_EQ(p3.lineWidth, 0.05);
    EXPECT_EQ(p2.count, 0);
    EXPECT_EQ(p3.count, 0);
    EXPECT_EQ(p3.flag, 1);
}

TEST(PointListTest, CreateAndResetGiveZeroPointsWithTheStyle) {
    PointList3 empty(0, RgbColor(Red), 0.1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.points.empty());

    PointList3 list(2, RgbColor(Blue), 0.2, 1);
    list.At(0) = Vector3(1, 2, 3);
    // Grows from 2 to 3 points. Point 0 was set before, so the zeros expected below show that
    // Reset drops old values and does not just add new ones.
    list.Reset(3, RgbColor(Green), 0.3, 0);
    ASSERT_EQ(list.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.At(i), Vector3()) << i;
    EXPECT_EQ(list.color, RgbColor(Green));
    EXPECT_DOUBLE_EQ(list.lineWidth, 0.3);
    EXPECT_EQ(list.flag, 0);

    PointList2 plane(4, RgbColor(Grey), 0.4);
    plane.At(3) = Vector2(1, 1);
    plane.Reset(2, RgbColor(White), 0.5);
    ASSERT_EQ(plane.count, 2);
    EXPECT_EQ(plane.At(0), Vector2());
    EXPECT_EQ(plane.At(1), Vector2());
    EXPECT_EQ(plane.color, RgbColor(White));

    // A negative count holds nothing.
    plane.Reset(-3, RgbColor(Black), 0.05);
    EXPECT_EQ(plane.count, 0);
    EXPECT_TRUE(plane.points.empty());
}

TEST(PointListTest, AssignIsADeepCopyOfPointsAndStyle) {
    PointList3 source(2, RgbColor(Red), 0.7, 0);
    source.At(0) = Vector3(1, 2, 3);
    source.At(1) = Vector3(4, 5, 6);
    // Starts with more points and another style than the source, so Assign has to shrink it and
    // overwrite everything.
    PointList3 copy(5, RgbColor(Blue), 0.1);
    copy.Assign(source);
    ASSERT_EQ(copy.count, 2);
    EXPECT_EQ(copy.At(1), Vector3(4, 5, 6));
    EXPECT_EQ(copy.color, RgbColor(Red));
    EXPECT_DOUBLE_EQ(copy.lineWidth, 0.7);
    EXPECT_EQ(copy.flag, 0);
    copy.At(0) = Vector3(9, 9, 9);
    EXPECT_EQ(source.At(0), Vector3(1, 2, 3));

    PointList2 plane(1, RgbColor(Grey), 0.2);
    plane.At(0) = Vector2(7, 8);
    PointList2 planeCopy;
    planeCopy.Assign(plane);
    EXPECT_EQ(planeCopy.count, 1);
    EXPECT_EQ(planeCopy.At(0), Vector2(7, 8));
    EXPECT_EQ(planeCopy.color, RgbColor(Grey));
}

TEST(PointListTest, AssignToItselfLosesNothing) {
    PointList3 list(2, RgbColor(Red), 0.7);
    list.At(1) = Vector3(4, 5, 6);
    // A copy that emptied its target before reading the source would lose the points here.
    list.Assign(list);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.At(1), Vector3(4, 5, 6));
    PointList2 plane(1, RgbColor(Red), 0.7);
    plane.At(0) = Vector2(3, 3);
    plane.Assign(plane);
    ASSERT_EQ(plane.count, 1);
    EXPECT_EQ(plane.At(0), Vector2(3, 3));
}

TEST(ArrayTest, ResizeReleaseAndAssign) {
    DoubleArray a;
    EXPECT_EQ(a.count, 0);
    a.Resize(3);
    EXPECT_EQ(a.count, 3);
    a.At(0) = 1.5;
    a.At(2) = 2.5;
    DoubleArray b(1);
    b.Assign(a);
    ASSERT_EQ(b.count, 3);
    EXPECT_EQ(b.At(2), 2.5);
    b.At(0) = -1;
    EXPECT_EQ(a.At(0), 1.5);
    a.Assign(a);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.At(2), 2.5);
    a.Release();
    EXPECT_EQ(a.count, 0);
    EXPECT_TRUE(a.data.empty());
    // A negative size must be stored as 0, not as -2.
    a.Resize(-2);
    EXPECT_EQ(a.count, 0);

    IntArray sizes(2);
    sizes.At(0) = 3;
    sizes.At(1) = -4;
    IntArray other;
    other.Assign(sizes);
    ASSERT_EQ(other.count, 2);
    EXPECT_EQ(other.At(1), -4);
}

}  // namespace
}  // namespace lom
