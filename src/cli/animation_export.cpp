// lomtool export of a construction as an animation: FILE OUT.gif|OUT.pdf --construction N
// --frames K [--seconds S] [--dpi D]. Frame k is the drawing with the construction of curve
// N at t_k = tStart + k (tEnd - tStart) / (K - 1), exactly as --construction N:t_k draws
// it, with the frame's t written in the sheet's top-left corner.
#include <charconv>
#include <memory>

#include "cli/options.h"
#include "cli/pageapp.h"
#include "cli/subcommands.h"
#include "files/filename.h"
#include "files/quotedpath.h"
#include "output/analysispicture.h"
#include "output/drawingpicture.h"
#include "output/sheet.h"
#include "qtsurface/animation.h"
#include "qtsurface/pageexport.h"
#include "qtsurface/pictureexport.h"
#include "text/number.h"

namespace lom::cli {

namespace {

// The frames' default length: long enough to follow each level.
constexpr double kDefaultSeconds = 5.0;
// The error text for --seconds spells this limit out as 3600, so the two must be changed together.
constexpr double kMaxSeconds = 3600.0;

// Spreads count frames evenly over the curve's range, k counting from 0: from 0 to 1 with 5
// frames, frame 2 is at 0.5. The last frame returns tEnd itself, free of rounding, and the first
// test keeps count - 1 from being zero in the division.
double AnimationFrameT(const Curve& curve, int k, int count) {
    if (count < 2) return curve.tStart;
    if (k == count - 1) return curve.tEnd;
    return curve.tStart + k * (curve.tEnd - curve.tStart) / (count - 1);
}

LabelItem AnimationFrameLabel(double t) {
    const std::string text = "t = " + SignificantText(t, 4);
    // Clear of the page's corner by a centimetre, left aligned by its centre.
    const double size = 0.4;
    // An estimate of 0.6 of the text size per character: 7 characters make 0.6 * 0.4 * 7 = 1.68.
    // Adding half of it to the centre keeps the left edge at about xMin + 1 while the text's
    // length changes from frame to frame.
    const double width = 0.6 * size * static_cast<double>(text.size());
    return LabelItem{
        {kSheet.xMin + 1.0 + width / 2, kSheet.yMax - 1.0}, text, RgbColor(0, 0, 0), size};
}

}  // namespace

// Looks at the raw arguments before any parsing. Both spellings, "--frames K" and "--frames=K",
// count, and so does an argument that is no option and ends in .gif. A PDF is taken as an
// animation only through --frames, since a single page has the same extension.
bool IsAnimationExport(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--frames" || a.rfind("--frames=", 0) == 0) return true;
        if (a.rfind("--", 0) != 0 && LowerExtension(a) == ".gif") return true;
    }
    return false;
}

bool RunExportAnimation(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--construction"), ValueOption("--frames"),
                                       ValueOption("--seconds"), ValueOption("--dpi")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 2 || !options[0].value || !options[1].value) {
        context.error =
            "usage: lomtool export FILE.lom OUT.gif|OUT.pdf --construction N --frames K "
            "[--seconds S] [--dpi D]";
        return false;
    }
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    const std::string ext = LowerExtension(output);
    if (ext != ".gif" && ext != ".pdf") {
        context.error = "an animation is written as .gif or .pdf, not " + QuotedPath(output);
        return false;
    }
    int frames = 0;
    // Two frames at least, one for each end of the curve's range.
    if (!RangedNumber("--frames", *options[1].value, 2, kMaxAnimationFrames, frames, context.error))
        return false;
    double seconds = kDefaultSeconds;
    if (options[2].value) {
        // An option that would have no effect on a PDF is refused rather than silently ignored.
        if (ext != ".gif") {
            context.error = "--seconds applies to GIF output only";
            return false;
        }
        // Written as !(seconds > 0.0) so that NaN is refused too; seconds <= 0.0 would let it
        // through.
        if (!Number(*options[2].value, seconds) || !(seconds > 0.0) || seconds > kMaxSeconds) {
            context.error = "--seconds must be a number above 0 and up to 3600, not " +
                            QuotedPath(*options[2].value);
            return false;
        }
    }
    int dpi = kDefaultPngDpi;
    if (options[3].value) {
        if (ext != ".gif") {
            context.error = "--dpi applies to GIF output only";
            return false;
        }
        if (!RangedNumber("--dpi", *options[3].value, kMinPngDpi, kMaxPngDpi, dpi, context.error))
            return false;
    }
    std::vector<Curve> curves;
    int index = 0;
    if (!LoadDrawingCurve(input, "--construction", *options[0].value, curves, index, context.error))
        return false;
    const Curve& curve = curves[static_cast<std::size_t>(index)];

    // Builds frame k from nothing each time it is called. It captures by reference, so curves,
    // curve and frames must stay alive and unchanged until the export returns. The budget is made
    // anew inside, so one frame's overlay does not use up the allowance of the next.
    const FrameSource source = [&](int k, DisplayList& list) {
        const double t = AnimationFrameT(curve, k, frames);
        AddDrawing(list, curves, CurveSamples::Shared);
        OverlayBudget budget;
        AddConstruction(list, curve, t, budget);
        list.AddLabel(AnimationFrameLabel(t));
    };
    // Qt needs an application object before it can draw text, so it is held here for the whole
    // export. It is made only after the arguments and the file have been accepted, so a mistyped
    // command fails without starting Qt.
    const std::unique_ptr<QGuiApplication> app = PageApplication(context.argc, context.argv);
    const WriteResult result = ext == ".gif"
                                   ? ExportGifAnimation(frames, source, output, dpi, seconds)
                                   : ExportPdfPages(frames, source, output);
    if (!result.ok) context.error = result.error;
    return result.ok;
}

}  // namespace lom::cli
