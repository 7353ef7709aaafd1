// The clipboard forms of curves: JSON that reads back field for field, an SVG picture, and
// text that is no drawing.
#include <gtest/gtest.h>

#include <vector>

#include "app/clipboardforms.h"
#include "io/drawingfile.h"
#include "support/gallery.h"

namespace lom {
namespace {

using test::Gallery;

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Curves are compared through SerializeDrawing, so a field it writes that the JSON drops or rounds
// shows as a difference in the bytes. Each curve goes alone first, which lets the trace name the
// kind that fails.
TEST(ClipboardForms, JsonGivesEveryCurveBackByteForByte) {
    for (const Curve& c : Gallery()) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        const ClipboardCurves back = CurvesFromJson(CurvesJson({c}));
        ASSERT_EQ(back.error, "");
        ASSERT_EQ(back.curves.size(), 1u);
        EXPECT_EQ(SerializeDrawing(back.curves), SerializeDrawing({c}));
    }
    // One call with the whole gallery also checks that the number and order of the curves survive.
    const std::vector<Curve> all = Gallery();
    EXPECT_EQ(SerializeDrawing(CurvesFromJson(CurvesJson(all)).curves), SerializeDrawing(all));
}

TEST(ClipboardForms, SvgShowsTheCurveFittedAround) {
    // Two control points make a straight Bezier from (1, 2) to (4, 6), so the box around the curve
    // can be worked out by hand.
    PointList3 points(2, RgbColor(Red), 0.025);
    points.At(0) = Vector2(1, 2).ToHomogeneous();
    points.At(1) = Vector2(4, 6).ToHomogeneous();
    CurveSettings settings;
    settings.kind = Bezier;
    settings.showPolygon = false;
    settings.color = RgbColor(Red);
    const Curve line(points, settings);
    const std::string svg = CurvesSvg({line});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("#ff0000"), std::string::npos);
    // 3 cm by 4 cm of curve, half a centimetre around it.
    EXPECT_NE(svg.find("width=\"40mm\" height=\"50mm\" viewBox=\"0.5 -6.5 4 5\""),
              std::string::npos)
        << svg.substr(0, 400);

    const std::unique_ptr<QMimeData> data = CurvesMimeData({line});
    EXPECT_EQ(data->text().toStdString(), CurvesJson({line}));
    EXPECT_EQ(data->data(QString::fromLatin1(kSvgMimeType)).toStdString(), svg);
}

TEST(ClipboardForms, TextThatIsNoDrawingSaysWhere) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "The clipboard holds no curves."},
        {"  \n", "The clipboard holds no curves."},
        {"hello", "The clipboard text is not a drawing: line 1, column 1: "},
        {"{\"curves\": []}", "The clipboard holds a drawing without curves."},
        {"{\"curves\": [\n  {\"kind\": 2, \"controlPoints\": [[1, 0]]}]}",
         "The clipboard text is not a drawing: line 2, column 33: "},
        {"{\"curves\": [{\"kind\": 3, \"sampleCount\": 1, \"controlPoints\": [[1, 0, 0]]}]}",
         "The clipboard text is not a drawing: the drawing would not read back: record 0 at byte "
         "0: sampleCount 1 is outside 2 to 100000"},
    };
    for (const auto& c : cases) {
        const ClipboardCurves read = CurvesFromJson(c.text);
        EXPECT_TRUE(read.curves.empty()) << c.text;
        // rfind from position 0 matches at the start only, so the expected text is a prefix and
        // the detail after it stays open.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << c.text << " gave " << read.error;
    }
}

}  // namespace
}  // namespace lom
