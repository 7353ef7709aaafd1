// lomtool export: the drawing as the editor exports or prints it, in the format its
// output name ends with: EPS, SVG, PDF (true size on A4) or PNG (A4 at --dpi); with what the
// editor draws about a curve on request (combs, a construction, the basis picture, the
// comparison of parametrizations, a raised degree with its old polygon). Or its curves as the
// splines of a DXF file.
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "analysis/conversion.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/pageapp.h"
#include "cli/subcommands.h"
#include "files/filename.h"
#include "files/quotedpath.h"
#include "interchange/dxfexport.h"
#include "io/drawingfile.h"
#include "output/analysispicture.h"
#include "output/basispicture.h"
#include "output/drawingpicture.h"
#include "qtsurface/pageexport.h"
#include "qtsurface/pictureexport.h"
#include "text/number.h"

namespace lom::cli {

namespace {

// A DXF file by the ending of its name, in any case.
bool IsDxfPath(const std::string& path) {
    return LowerExtension(path) == ".dxf";
}

// Serves a curve index (std::size_t) and a parameter (double). For the unsigned type from_chars
// takes no minus sign, so "-1" is refused instead of wrapping round to a huge index; "0.5" as an
// index stops at the dot and is refused too.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, value);
    return !text.empty() && res.ec == std::errc() && res.ptr == end;
}

// The options that draw about one curve: "N" or "N:T".
struct CurveOption {
    std::string name;  // the option, for messages
    std::string text;
    bool needsT = false;
    // Both this and t are filled in by ResolveCurveOption. Before that call 0 would wrongly stand
    // for the first curve, and an empty t afterwards means that no ":T" was given.
    std::size_t index = 0;
    std::optional<double> t;
};

// Checks the option against the drawing: a curve it has and a parameter in its range.
bool ResolveCurveOption(CurveOption& option, const std::vector<Curve>& curves, std::string& error) {
    const std::size_t colon = option.text.find(':');
    const std::string_view text(option.text);
    const std::string_view indexText = text.substr(0, colon);
    const std::string form = option.needsT ? "N:T" : "N or N:T";
    double t = 0.0;
    if (!ParseWhole(indexText, option.index) ||
        (colon != std::string::npos && !ParseWhole(text.substr(colon + 1), t)) ||
        (option.needsT && colon == std::string::npos)) {
        error = option.name + " needs " + form + " (a curve's index" +
                (option.needsT ? " and a parameter" : "") + "), not " + QuotedPath(option.text);
        return false;
    }
    if (option.index >= curves.size()) {
        error = option.name + ": there is no curve " + std::to_string(option.index) +
                " (the drawing has " + std::to_string(curves.size()) + ")";
        return false;
    }
    if (colon == std::string::npos) return true;
    const Curve& curve = curves[option.index];
    const double lo = std::min(curve.tStart, curve.tEnd);
    const double hi = std::max(curve.tStart, curve.tEnd);
    if (!(t >= lo && t <= hi)) {
        error = option.name + ": t must lie from " + ShortestText(lo) + " to " + ShortestText(hi) +
                " (the range of curve " + std::to_string(option.index) + "), not " +
                ShortestText(t);
        return false;
    }
    option.t = t;
    return true;
}

}  // namespace

bool RunExport(CommandContext& context) {
    if (IsAnimationExport(context.args)) return RunExportAnimation(context);
    std::vector<OptionSpec> specs = {ValueOption("--dpi"),
                                     FlagOption("--comb"),
                                     RepeatableOption("--construction"),
                                     RepeatableOption("--basis"),
                                     RepeatableOption("--compare"),
                                     RepeatableOption("--raise")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, specs, positional, context.error)) return false;
    const std::optional<std::string>& dpiText = specs[0].value;
    const bool comb = specs[1].value.has_value();
    std::vector<CurveOption> curveOptions;
    for (std::size_t s = 2; s < specs.size(); ++s) {
        for (const std::string& text : specs[s].values) {
            CurveOption option;
            option.name = specs[s].name;
            option.text = text;
            option.needsT = option.name == "--construction";
            curveOptions.push_back(std::move(option));
        }
    }
    if (positional.size() != 2) {
        context.error = context.usage;
        return false;
    }
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    const bool dxf = IsDxfPath(output);
    const std::optional<PictureFormat> format = PictureFormatOf(output);
    if (!format && !dxf) {
        context.error = "cannot tell the format of " + QuotedPath(output) +
                        " (use .eps, .svg, .pdf, .png or .dxf)";
        return false;
    }
    if (dxf && (comb || !curveOptions.empty())) {
        context.error = (comb ? std::string("--comb") : curveOptions.front().name) +
                        " applies to pictures, not to DXF output";
        return false;
    }
    int dpi = kDefaultPngDpi;
    if (dpiText) {
        if (dxf || *format != PictureFormat::Png) {
            context.error = "--dpi applies to PNG output only";
            return false;
        }
        if (!RangedNumber("--dpi", *dpiText, kMinPngDpi, kMaxPngDpi, dpi, context.error))
            return false;
    }

    std::vector<Curve> curves;
    if (!LoadDrawingFile(input, curves, context.error)) return false;
    if (curves.empty()) {
        context.error = QuotedPath(input) + ": there are no curves, nothing to export";
        return false;
    }
    if (dxf) {
        const WriteResult written = WriteDxf(curves, output);
        if (!written.ok) context.error = written.error;
        return written.ok;
    }
    for (CurveOption& option : curveOptions)
        if (!ResolveCurveOption(option, curves, context.error)) return false;
    // Raise Degree as the editor shows it: the new curve with the old polygon dashed.
    std::vector<PointList3> replaced;
    for (const CurveOption& option : curveOptions) {
        if (option.name != "--raise") continue;
        Curve& curve = curves[option.index];
        const CurveResult raised = ElevateBezier(curve);
        if (!raised.ok) {
            context.error = "--raise: curve " + std::to_string(option.index) + ": " + raised.error;
            return false;
        }
        PointList3 old = curve.controlPoints;
        const std::span<const Vector3> valid = curve.ValidControlPoints();
        old.points.assign(valid.begin(), valid.end());
        old.count = static_cast<int>(old.points.size());
        replaced.push_back(std::move(old));
        curve = raised.curve;
    }
    // Sampled as it is written: a drawing of many long curves is never held sampled.
    DisplayList list;
    AddDrawing(list, curves, CurveSamples::Streamed);
    // Every overlay within one bound, the drawing's sample limit.
    OverlayBudget budget;
    if (comb) AddCombs(list, curves, CombSettings{}, budget);
    for (const PointList3& old : replaced) AddDashedPolygon(list, old, RgbColor(150, 150, 150));
    for (const CurveOption& option : curveOptions) {
        const Curve& curve = curves[option.index];
        if (option.name == "--construction") {
            AddConstruction(list, curve, *option.t, budget);
        } else if (option.name == "--compare") {
            if (!AddParametrizations(list, curve)) {
                context.error =
                    "--compare applies to interpolation and Roeschel curves only, "
                    "not to curve " +
                    std::to_string(option.index);
                return false;
            }
            const BoundingBox box = curve.Samples()->bounds;
            AddParametrizationSwatches(list, {box.xMin, box.yMin - 0.4});
        } else if (option.name == "--basis") {
            AddBasisPicture(list, curve, option.t, BasisPictureCorner(DrawingBounds(curves, true)),
                            budget);
        }
    }

    // Pages need fonts and paint devices, but never a display.
    std::unique_ptr<QGuiApplication> app;
    if (*format == PictureFormat::Pdf || *format == PictureFormat::Png)
        app = PageApplication(context.argc, context.argv);
    PictureOptions options;
    options.dpi = dpi;
    options.curves = curves;
    const WriteResult result = WritePicture(list, output, *format, std::move(options));
    if (!result.ok) {
        context.error = WithQuotedPath(result.error, output);
        return false;
    }
    return true;
}

}  // namespace lom::cli
