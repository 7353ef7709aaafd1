// The one replay order and the fill rule of markers, seen through a sink that records
// every call; and that a drawing's curves reach it through their kept samples.
#include "output/replay.h"

#include <gtest/gtest.h>

#include "output/drawingpicture.h"

namespace lom {
namespace {

// Replays small display lists into a sink that writes down each call, then compares the recorded
// kinds, passes, points, colours and widths with the expected sequence. Tests check the string
// from Kinds() first and then index into calls, so an index such as calls[8] has meaning only
// together with that string. The sink just appends and is never cleared, so each replay gets a
// sink of its own. The last test goes through AddDrawing with real curves and also compares sample
// addresses, which tells shared samples from equal ones.
struct SinkCall {
    char kind;  // 'b' BeginPass, 'p' Polyline, 'f' Fill, 'l' Label
    // Meaningful only for a 'b' call. The others are recorded with {} here, so the pass of a
    // drawing call is that of the last 'b' before it.
    ReplayPass pass = ReplayPass::Lines;
    std::vector<Vector2> points;
    RgbColor color;
    // The pen width of a 'p' call and the size of an 'l' call; 0 for the other two kinds.
    double width = 0.0;
};

class RecordingSink : public DrawingSink {
  public:
    void BeginPass(ReplayPass pass) override { calls.push_back({'b', pass, {}, {}, 0.0}); }
    // The points are copied because a span owns nothing and the record is read after Replay has
    // returned.
    void Polyline(std::span<const Vector2> points, RgbColor color, double width) override {
        calls.push_back({'p', {}, {points.begin(), points.end()}, color, width});
    }
    void Fill(std::span<const Vector2> points, RgbColor color) override {
        calls.push_back({'f', {}, {points.begin(), points.end()}, color, 0.0});
    }
    void Label(const LabelItem& label) override {
        calls.push_back({'l', {}, {label.at}, label.color, label.size});
    }
    std::string Kinds() const {
        std::string out;
        for (const auto& c : calls) out.push_back(c.kind);
        return out;
    }
    std::vector<SinkCall> calls;
};

PointList2 TwoPoints(RgbColor c, Vector2 a, Vector2 b) {
    PointList2 l(2, c, 0.05);
    l.At(0) = a;
    l.At(1) = b;
    return l;
}

TEST(Replay, EveryPassIsAnnouncedEvenWhenEmpty) {
    RecordingSink sink;
    Replay(DisplayList(), sink);
    // Three passes, not four: the label pass is not announced for a list without labels.
    EXPECT_EQ(sink.Kinds(), "bbb");
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].pass, ReplayPass::Lines);
    EXPECT_EQ(sink.calls[1].pass, ReplayPass::Fills);
    EXPECT_EQ(sink.calls[2].pass, ReplayPass::Outlines);
}

TEST(Replay, PolylinesThenFillsOfFilledMarkersThenAllOutlinesNewestFirst) {
    DisplayList list;
    list.AddPolyline(TwoPoints(RgbColor(Red), {0, 0}, {1, 0}));
    list.AddShape(Marker({1, 1}, Square, 1, RgbColor(Red), RgbColor(Yellow)));
    list.AddPolyline(TwoPoints(RgbColor(Blue), {0, 0}, {0, 1}));
    list.AddShape(Marker({2, 2}, Triangle, 0, RgbColor(Blue), RgbColor(Grey)));
    list.AddShape(Marker({3, 3}, Circle, 1, RgbColor(Green), RgbColor(White)));
    RecordingSink sink;
    Replay(list, sink);
    // Calls 1 and 2 are the polylines, 4 and 5 the fills, 7 to 9 the outlines. The triangle, made
    // with 0 as its third argument, adds an outline but no fill.
    EXPECT_EQ(sink.Kinds(), "bppbffbppp");
    const std::vector<RgbColor> colours = {
        RgbColor(Blue),  RgbColor(Red),                     // polylines
        RgbColor(White), RgbColor(Yellow),                  // fills: the unfilled triangle has none
        RgbColor(Green), RgbColor(Blue),   RgbColor(Red)};  // outlines
    std::vector<RgbColor> seen;
    for (const auto& c : sink.calls)
        if (c.kind != 'b') seen.push_back(c.color);
    EXPECT_EQ(seen, colours);
    EXPECT_DOUBLE_EQ(sink.calls[8].width, 0.013);  // a marker's outline pen
}

TEST(Replay, LabelsComeLastInAPassOfTheirOwnOnlyWhenThereAreAny) {
    DisplayList list;
    list.AddLabel({{1, 1}, "G0", RgbColor(Red), 0.3});
    list.AddShape(Marker({2, 2}, Circle, 1, RgbColor(Green), RgbColor(White)));
    list.AddLabel({{2, 2}, "G1", RgbColor(Blue), 0.4});
    list.AddPolyline(TwoPoints(RgbColor(Black), {0, 0}, {1, 0}));
    RecordingSink sink;
    Replay(list, sink);
    // Labels and other items are added in turn, yet the labels end up together at 7 and 8, behind
    // the marker's fill at 3 and its outline at 5.
    EXPECT_EQ(sink.Kinds(), "bpbfbpbll");
    EXPECT_EQ(sink.calls[6].pass, ReplayPass::Labels);
    // Newest first, as everything else.
    EXPECT_EQ(sink.calls[7].color, RgbColor(Blue));
    EXPECT_EQ(sink.calls[7].width, 0.4);
    EXPECT_EQ(sink.calls[8].points, std::vector<Vector2>{Vector2(1, 1)});
    EXPECT_FALSE(list.Empty());

    DisplayList labelsOnly;
    labelsOnly.AddLabel({{0, 0}, "G2", RgbColor(Black), 0.3});
    EXPECT_FALSE(labelsOnly.Empty());
}

TEST(Replay, FillOutlineTakesTheShapeKindsVertexCount) {
    const struct {
        int kind;
        std::size_t available, vertices;
    } cases[] = {
        {Circle, 40, 31},
        {Square, 40, 5},
        {Triangle, 40, 4},
        {4, 40, 4},
        {9, 40, 40},
        // Short chains are filled with what they have.
        {Circle, 2, 2},
        {Square, 3, 3},
        {Circle, 0, 0},
    };
    for (const auto& c : cases) {
        ShapeItem item;
        // Only the number of points and their address matter here, not where they lie.
        for (std::size_t i = 0; i < c.available; ++i) item.points.push_back({0.01 * i, 0.0});
        item.kind = c.kind;
        const auto outline = FillOutline(item);
        ASSERT_EQ(outline.size(), c.vertices) << "kind " << c.kind;
        // An empty outline need not point anywhere in particular, so its address is not compared.
        if (c.vertices) {
            // Equal addresses show that the outline is a view into the item's points, so the item
            // must outlive it.
            EXPECT_EQ(outline.data(), item.points.data());  // the first ones, not copied
        }
    }
}

TEST(Replay, RealMarkersAreFilledWithTheirWholeOutline) {
    // What the EPS file has always filled: every outline sample.
    for (int kind : {Circle, Square, Triangle}) {
        DisplayList list;
        list.AddShape(Marker({0.3, -0.2}, kind, 1, RgbColor(Black), RgbColor(White)));
        RecordingSink sink;
        Replay(list, sink);
        // The list has no polylines, so the first pass is empty, the fill is call 2 and the
        // outline call 4. ASSERT keeps the indexing below within the record.
        ASSERT_EQ(sink.Kinds(), "bbfbp") << kind;
        EXPECT_EQ(sink.calls[2].points, sink.calls[4].points) << kind;
    }
}

Curve TestCurve(CurveKind kind, int samples) {
    PointList3 pts(4, RgbColor(Grey), 0.05);
    pts.At(0) = {1, 0, 0};
    pts.At(1) = {2, 2, 4};
    pts.At(2) = {1, 3, 1};
    pts.At(3) = {1, 4, -1};
    // The settings are given by position, so this list must follow the field order of
    // CurveSettings.
    return Curve(pts, CurveSettings{kind, samples, Parametrization::Uniform, 3,
                                    CurveShape::BeginToEnd, true, RgbColor(Blue), 0.05});
}

TEST(Replay, DrawingCurvesShareTheirKeptSamplesOrAreStreamed) {
    const std::vector<Curve> curves = {TestCurve(CurveKind::Bezier, 401),
                                       TestCurve(CurveKind::BSpline, 1001)};
    // Taken before any AddDrawing, so a match below shows that existing samples were used. Holding
    // the pointer also keeps that address from being reused by a new set. The second curve is not
    // asked beforehand, which covers the other order.
    const auto keptBefore = curves[0].Samples();

    DisplayList shared, again, streamed;
    AddDrawing(shared, curves);
    AddDrawing(again, curves);
    AddDrawing(streamed, curves, CurveSamples::Streamed);

    // The list holds the curve's own samples, and an unchanged curve is not sampled again.
    const auto held = [](const DisplayList& list) {
        std::vector<const SampledPolyline*> out;
        list.ForEachPolyline([&](const PolylineItem& p) { out.push_back(p.samples.get()); });
        return out;
    };
    const auto first = held(shared);
    ASSERT_EQ(first.size(), 4u);  // each curve and its control polygon, newest first
    // Newest first, 0 and 1 belong to the second curve and 2 and 3 to the first; in each pair the
    // control polygon comes before its curve.
    EXPECT_EQ(first[3], keptBefore.get());
    EXPECT_EQ(first[1], curves[1].Samples().get());
    const auto second = held(again);
    EXPECT_EQ(second[3], first[3]);
    EXPECT_EQ(second[1], first[1]);
    // Streamed curves keep nothing.
    std::size_t streamedCurves = 0;
    streamed.ForEachPolyline([&](const PolylineItem& p) {
        // Skips the control polygons, so the count is one for each curve.
        if (!p.streamed) return;
        ++streamedCurves;
        EXPECT_FALSE(p.samples);
    });
    EXPECT_EQ(streamedCurves, 2u);

    // Both replay the same points.
    RecordingSink a, b;
    Replay(shared, a);
    Replay(streamed, b);
    ASSERT_EQ(a.calls.size(), b.calls.size());
    for (std::size_t i = 0; i < a.calls.size(); ++i) {
        EXPECT_EQ(a.calls[i].kind, b.calls[i].kind) << i;
        EXPECT_EQ(a.calls[i].points, b.calls[i].points) << i;
        EXPECT_EQ(a.calls[i].color, b.calls[i].color) << i;
    }
    // Call 0 announces the pass, 1 is the second curve's control polygon and 2 the curve itself.
    EXPECT_EQ(a.calls[2].points.size(), curves[1].Samples()->points.size());
}

}  // namespace
}  // namespace lom
