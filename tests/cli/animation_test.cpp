// lomtool export of a construction as an animated GIF and as a PDF of pages: the frames,
// their timing, each frame against the PNG export at its t, and the refusals.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>

#include "io/drawingfile.h"
#include "toolrun.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

// Runs lomtool's export on the built gallery drawing and inspects the files it leaves. DecodeGif
// turns a GIF into Frame values holding size, delay and true colours, so that a frame can be
// compared pixel by pixel with a PNG exported separately at the same t. PDF output is checked by
// counting page objects in the raw bytes, and refused command lines by exit code, exact message
// and the absence of output files.
struct Frame {
    int width = 0, height = 0;
    int delay = 0;  // hundredths of a second
    std::vector<QRgb> pixels;
};

// An unreadable file yields an empty list, so callers assert the frame count before they index.
// Palette indices are resolved here, which lets frames with different colour maps be compared as
// plain RGB.
std::vector<Frame> DecodeGif(const std::string& path) {
    int error = 0;
    // The handle closes on each return path, including a failed slurp. A null handle never reaches
    // the deleter, so the early return after a failed open is fine.
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(DGifOpenFileName(path.c_str(), &error),
                                                             [](GifFileType* g) {
                                                                 int e = 0;
                                                                 DGifCloseFile(g, &e);
                                                             });
    EXPECT_TRUE(gif) << GifErrorString(error);
    if (!gif || DGifSlurp(gif.get()) != GIF_OK) return {};
    std::vector<Frame> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // A frame's own colour map takes precedence over the file's shared one, as the GIF format
        // defines.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        Frame f;
        f.width = image.ImageDesc.Width;
        f.height = image.ImageDesc.Height;
        GraphicsControlBlock control{};
        // The delay lives in a separate extension block; a frame without one keeps delay 0 and
        // would fail the timing check.
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK) f.delay = control.DelayTime;
        for (int p = 0; p < f.width * f.height; ++p) {
            const GifColorType c = map->Colors[image.RasterBits[p]];
            f.pixels.push_back(qRgb(c.Red, c.Green, c.Blue));
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

class AnimationExport : public test::LomtoolTest {
  protected:
    // Google Test builds a new fixture for each test, so this path is set afresh each time. The
    // tests only read this drawing and write their results under File().
    std::string drawing_ = (fs::path(LOM_EXAMPLES_BUILD_DIR) / "gallery.lom").string();
};

TEST_F(AnimationExport, GifFramesAreThePngExportsAtEvenSteps) {
    const std::string gif = File("sweep.gif");
    const test::ToolResult r = Tool({"export", drawing_, gif, "--construction", "4", "--frames",
                                     "5", "--seconds", "2", "--dpi", "40"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Frame> frames = DecodeGif(gif);
    ASSERT_EQ(frames.size(), 5u);
    // The list is kept in a named variable because curve refers into it; a reference into the
    // temporary read result would dangle.
    const std::vector<Curve> curves = ReadDrawingFile(drawing_).curves;
    const Curve& curve = curves.at(4);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        // Five frames make four steps, so k = 0 gives tStart, k = 2 the middle and k = 4 exactly
        // tEnd. Dividing by 5 would miss the end.
        const double t = curve.tStart + k * (curve.tEnd - curve.tStart) / 4;
        const std::string png = File("frame" + std::to_string(k) + ".png");
        ASSERT_EQ(Tool({"export", drawing_, png, "--construction", "4:" + std::to_string(t),
                        "--dpi", "40"})
                      .exitCode,
                  0);
        // RGB32 pixels read back with full alpha, as qRgb produces, so == below compares colour
        // alone.
        const QImage page =
            QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        const Frame& f = frames[static_cast<std::size_t>(k)];
        // Equal sizes are asserted first, since the same x and y index both images.
        ASSERT_EQ(f.width, page.width());
        ASSERT_EQ(f.height, page.height());
        EXPECT_EQ(f.delay, 40);  // 2 s over 5 frames
        // The frame's t stands in the sheet's top-left corner; elsewhere the frame is the
        // page, its colours reduced to 256 at most.
        int same = 0, compared = 0, worst = 0;
        // Sums the differences of all three channels, hence the division by compared and by 3 for
        // a mean per channel.
        double total = 0.0;
        bool labelInked = false;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const QRgb a = f.pixels[static_cast<std::size_t>(y * f.width + x)];
                const QRgb b = page.pixel(x, y);
                const bool label = x < f.width / 4 && y < f.height / 8;
                if (label) {
                    // A label pixel must differ from the page and be dark, so neither curve ink
                    // shared by both images nor a slight palette shift counts as the label.
                    labelInked = labelInked || (a != b && qGray(a) < 128);
                    continue;
                }
                ++compared;
                if (a == b) ++same;
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        EXPECT_TRUE(labelInked);
        // Reduced colours move a few edge pixels a little; a frame at another t moves whole
        // strokes (a difference of 255, a mean above 0.3).
        EXPECT_GT(same, compared * 95 / 100);
        EXPECT_LE(worst, 96);
        EXPECT_LT(total / compared / 3, 0.3);
    }
}

TEST_F(AnimationExport, PdfHasAPageAFrame) {
    const std::string pdf = File("flip.pdf");
    const test::ToolResult r =
        Tool({"export", drawing_, pdf, "--construction", "7", "--frames", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = test::ReadAll(pdf);
    int pages = 0;
    // The search text is also a prefix of "/Type /Pages", the page tree's node, so each hit is
    // tested again with one more character before it counts.
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1)) {
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    EXPECT_EQ(pages, 6);
}

TEST_F(AnimationExport, RefusesWhatItCannotDrawAndWritesNothing) {
    const std::string gif = File("x.gif");
    // Each row pairs a command line with the message it must produce. The limits are probed just
    // outside the range where possible: 1 frame when 2 is the least, and 0 seconds when the value
    // must be above 0.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"export", drawing_, gif, "--frames", "5"},
         "usage: lomtool export FILE.lom OUT.gif|OUT.pdf --construction N --frames K "
         "[--seconds S] [--dpi D]"},
        {{"export", drawing_, gif, "--construction", "4", "--frames", "1"},
         "--frames must be a whole number from 2 to 1000, not \"1\""},
        {{"export", drawing_, gif, "--construction", "99", "--frames", "3"},
         "--construction must be a whole number from 0 to 28, not \"99\""},
        {{"export", drawing_, gif, "--construction", "4", "--frames", "3", "--seconds", "0"},
         "--seconds must be a number above 0 and up to 3600, not \"0\""},
        {{"export", drawing_, File("x.png"), "--construction", "4", "--frames", "3"},
         "an animation is written as .gif or .pdf, not \"" + File("x.png") + "\""},
        {{"export", drawing_, File("x.pdf"), "--construction", "4", "--frames", "3", "--dpi", "50"},
         "--dpi applies to GIF output only"},
    };
    for (const auto& [args, message] : cases) {
        const test::ToolResult r = Tool(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "lomtool: " + message + "\n");
    }
    // Checked after all rows, because several of them name the same output file.
    EXPECT_FALSE(fs::exists(gif));
    EXPECT_FALSE(fs::exists(File("x.pdf")));
}

}  // namespace
}  // namespace lom
