// File > Export as SVG, PDF and PNG: the dialogs, the picture with the analysis exactly as
// shown, and what a cancel or a failing write leaves behind. The fake host writes pages as
// the SVG of their list, through the view's progress and file calls.
#include <algorithm>

#include "fakehost.h"
#include "files/filefaults.h"
#include "output/analysispicture.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

// Two lower-case digits per channel, high half first: RgbColor(10, 200, 90) gives "#0ac85a". Each
// channel must lie in 0 to 255, because v >> 4 is used directly as an index into the sixteen
// digits.
std::string Hex(RgbColor c) {
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (int v : {c.red, c.green, c.blue}) {
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 15]);
    }
    return out;
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Cancels at the report with index `cancelAt`; the clock moves 50 ms at each.
class CancellingHost : public FakeHost {
  public:
    bool ReportProgress(double fraction) override {
        reports.push_back(fraction);
        now += 50;
        // The report is already stored here, so index 0 is refused when the size is 1. Only that
        // one report gets false; a caller that went on regardless would show up as further entries
        // in `reports`.
        return !(cancelAt && reports.size() == *cancelAt + 1);
    }
    // Grows until a test clears it, and cancelAt counts from the last clearing.
    std::vector<double> reports;
    std::optional<std::size_t> cancelAt;
};

struct Format {
    const char* name;
    int command;
    const char* extension;
    const char* filter;
    const char* title;
    bool page;  // through the host
};

// Two tests expect exactly three messages, one for each row, so a new row changes those numbers as
// well. The cancel test takes row 0 by itself and looks for "<svg" in its file.
const Format kFormats[] = {
    {"SVG", cmd::kExportSvg, "svg", "Svg Files (*.svg)|*.svg||", "Export as SVG", false},
    {"PDF", cmd::kExportPdf, "pdf", "Pdf Files (*.pdf)|*.pdf||", "Export as PDF", true},
    {"PNG", cmd::kExportPng, "png", "Png Files (*.png)|*.png||", "Export as PNG", true},
};

class PictureExportTest : public ::testing::Test {
  protected:
    // The curves are entered by clicks, not loaded, so the drawing counts as modified from the
    // start. The tests rely on the interpolation curve having index 0.
    PictureExportTest() {
        host.Attach(view);
        // A bent interpolation curve and a Bezier curve continuing it at a corner.
        Enter(Interpolation, {{1, 1}, {3, 2.5}, {5, 1}, {7, 3}});
        Enter(Bezier, {{7, 3}, {8, 5}, {10, 5}});
    }
    void Enter(CurveKind kind, const std::vector<Vector2>& points) {
        // Relies on the command numbers following the order of the CurveKind values, with the
        // value 1 landing on kNewInterpolation.
        view.OnCommand(cmd::kNewInterpolation + static_cast<int>(kind) - 1);
        for (Vector2 p : points) view.OnLeftButtonDown(DeviceX(p.x), DeviceY(p.y));
        view.OnRightButtonDown(0, 0);
    }
    // The path is queued before the command because the dialog is answered while OnCommand runs.
    // The result is what the file holds afterwards, whether the export wrote it or left it alone.
    std::string Export(const Format& f, const std::string& name = "out") {
        const std::string path = dir.File(name + "." + f.extension);
        host.saveFiles.push_back(path);
        view.OnCommand(f.command);
        return ReadAll(path);
    }

    // The view keeps using the host, so the host is declared before it. Destruction runs the other
    // way round: the view goes first, then the host, then the directory.
    TempDir dir;
    CancellingHost host;
    CLomView view{host};
};

TEST_F(PictureExportTest, EachFormatAsksForItsFileAndGoesWhereItBelongs) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        // An empty answer stands for a dismissed dialog. Its texts are still recorded and can be
        // compared, but no file may appear.
        host.saveFiles.push_back(std::nullopt);
        view.OnCommand(f.command);
        ASSERT_FALSE(host.saveDialogs.empty());
        const FileDialogSpec& d = host.saveDialogs.back();
        EXPECT_EQ(d.defaultExtension, f.extension);
        EXPECT_EQ(d.filter, f.filter);
        EXPECT_EQ(d.title, f.title);
        EXPECT_FALSE(std::filesystem::exists(dir.File(std::string("out.") + f.extension)));

        // host.pages keeps the pages of earlier formats, so only the difference tells whether this
        // export went through the host.
        const std::size_t pages = host.pages.size();
        const std::string written = Export(f);
        EXPECT_NE(written.find("<polyline"), std::string::npos);
        EXPECT_EQ(host.pages.size(), pages + (f.page ? 1u : 0u));
        if (f.page) {
            EXPECT_EQ(host.pages.back().format,
                      f.command == cmd::kExportPdf ? PageFormat::Pdf : PageFormat::Png);
        }
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(view.IsModified()) << "an export is no save";
}

TEST_F(PictureExportTest, WithoutCurvesNothingIsAsked) {
    // The fixture's own view already has two curves, so a second view on the same host supplies
    // the empty drawing.
    CLomView empty(host);
    for (const Format& f : kFormats) {
        empty.OnCommand(f.command);
    }
    EXPECT_TRUE(host.saveDialogs.empty());
    EXPECT_EQ(host.Texts(HostMessage::Info),
              std::vector<std::string>(3, "There are no curves! - Export does not make sense!"));
}

TEST_F(PictureExportTest, TheAnalysisIsInTheFileExactlyWhenShown) {
    const Curve& bent = view.Curves()[0];
    // The lightened curve colour serves as the mark by which the comb's lines are found in the
    // text of the picture.
    const std::string teeth = Hex(Lighter(bent.color, 0.6));
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const std::string plain = Export(f);
        // Searched without the stroke attribute, so that the colour may not occur anywhere in the
        // plain picture.
        EXPECT_EQ(Count(plain, teeth), 0u);
        EXPECT_EQ(plain.find("<text"), std::string::npos);

        view.SetShowComb(true);
        view.SetShowContinuity(true);
        view.Select(0);
        const std::string shown = Export(f);
        // The selected curve's comb: one tooth line per tooth.
        EXPECT_EQ(Count(shown, "stroke=\"" + teeth), static_cast<std::size_t>(kDefaultCombTeeth));
        // The curves share the point (7, 3) but leave it in different directions, so the joint is
        // continuous in position only.
        EXPECT_NE(shown.find(">G0</text>"), std::string::npos);
        EXPECT_NE(shown.find(">comb: 1 cm per "), std::string::npos);

        view.SetShowComb(false);
        view.SetShowContinuity(false);
        view.Select(-1);
        // With every switch and the selection put back, the whole text must equal the first
        // export, not merely lack the comb.
        EXPECT_EQ(Export(f), plain);
    }
}

TEST_F(PictureExportTest, ACancelLeavesTheOldFileOrNone) {
    for (const Format& f : kFormats) {
        // Index 0 refuses the first report and index 1 the second, so one or two reports are
        // expected in all.
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(std::string(f.name) + (at == 0 ? " at the start" : " at the end"));
            const std::string path = dir.File(std::string("old.") + f.extension);
            WriteAll(path, "old");
            host.reports.clear();
            host.cancelAt = at;
            Export(f, "old");
            EXPECT_EQ(host.reports.size(), at + 1) << "no report after the cancel";
            EXPECT_EQ(ReadAll(path), "old");
            EXPECT_EQ(view.StatusMessage(), "Export cancelled.");
            // Without this the reports of the first export would still count and cancelAt would
            // never be met.
            host.reports.clear();
            host.cancelAt = at;
            Export(f, "new");
            EXPECT_FALSE(std::filesystem::exists(dir.File(std::string("new.") + f.extension)));
        }
    }
    EXPECT_TRUE(host.messages.empty());
    // The next export that runs through writes the file and clears the message.
    host.cancelAt.reset();
    host.reports.clear();
    EXPECT_NE(Export(kFormats[0], "old").find("<svg"), std::string::npos);
    EXPECT_EQ(host.reports.front(), 0.0);
    EXPECT_EQ(host.reports.back(), 1.0);
    EXPECT_EQ(view.StatusMessage(), "");
}

TEST_F(PictureExportTest, AFailingWriteIsReportedAndLeavesTheOldFile) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.File(std::string("old.") + f.extension);
        WriteAll(path, "old");
        // The fault comes at byte 100, not at opening, so the export fails after it has begun to
        // write.
        view.SetExportFileCalls(InjectFault({.atByte = 100, .error = ENOSPC}));
        Export(f, "old");
        const std::vector<std::string> shown = host.Texts(HostMessage::Exclamation);
        ASSERT_FALSE(shown.empty());
        // rfind with position 0 matches only at the beginning, so the text after "write failed" is
        // left open.
        EXPECT_EQ(
            shown.back().rfind("Cannot export file: cannot save \"" + path + "\": write failed", 0),
            0u)
            << shown.back();
        EXPECT_EQ(ReadAll(path), "old");
        // Files of the formats already done stay in the directory, so in the second round old.svg
        // is there beside old.pdf. The prefix lets them pass, while a leftover under another name
        // fails.
        for (const std::string& entry : dir.Entries())
            EXPECT_EQ(entry.rfind("old.", 0), 0u) << "left beside it: " << entry;
        // Empty calls take the fault away, so the same export must now replace the old content.
        view.SetExportFileCalls({});
        EXPECT_NE(Export(f, "old"), "old");
    }
    EXPECT_EQ(host.Texts(HostMessage::Exclamation).size(), 3u);
}

}  // namespace
}  // namespace lom::test
