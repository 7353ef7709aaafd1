#include "output/svgwriter.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "analysis/conversion.h"
#include "output/clipbox.h"
#include "output/replay.h"
#include "text/number.h"

namespace lom {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

// Up to four decimals (a micrometre), trailing zeros dropped, never locale dependent.
void AppendNumber(std::string& out, double v) {
    AppendTrimmedFixed(out, v, 4);
}

// Two hex digits per channel, which must lie in 0..255 to index the table: 200 is 12 * 16 + 8,
// written "c8".
void AppendColor(std::string& out, RgbColor c) {
    static const char* hex = "0123456789abcdef";
    out.push_back('#');
    for (int v : {c.red, c.green, c.blue}) {
        out.push_back(hex[v >> 4]);
        out.push_back(hex[v & 15]);
    }
}

// Truncates a width in centimetres to whole logical units, as the pens do: 0.0357 gives 35.7, then
// 35, then 0.035. A width below one unit, a negative one and NaN all become the hairline.
double PenWidth(double width) {
    const double logical = std::trunc(width * 1000.0);
    if (!(logical > 0.0)) return kSvgHairline;
    // No pen is wider than the int range of logical units, on screen or here.
    constexpr double kWidest = std::numeric_limits<int>::max();
    return (logical < kWidest ? logical : kWidest) / 1000.0;
}

// A curve as SVG path segments: the plane points of its Bezier pieces, each of 2 to 4
// points (L, Q, C). Empty when a piece is of another degree or rational, or reaches beyond
// `box` (the numbers are to stay short, as the polylines' are).
using ExactPath = std::vector<std::vector<Vector2>>;

ExactPath ExactPathOf(const Curve& curve, const ClipBox& box) {
    const PiecesResult pieces = ToBezierPieces(curve);
    if (!pieces.ok || pieces.pieces.empty()) return {};
    ExactPath path;
    for (const BezierPiece& piece : pieces.pieces) {
        const std::vector<Vector3>& h = piece.curve.controlPoints.points;
        if (h.size() < 2 || h.size() > 4) return {};
        std::vector<Vector2> points;
        for (const Vector3& p : h) {
            // The same weight throughout: a polynomial piece, to rounding.
            if (!(std::fabs(p.x - h.front().x) <= 1e-12 * std::fabs(h.front().x))) return {};
            const Vector2 q = p.FromHomogeneous();
            if (!box.Contains(q)) return {};
            points.push_back(q);
        }
        path.push_back(std::move(points));
    }
    return path;
}

// Collects the picture in a small buffer that is handed on whenever it grows large.
class Writer : public DrawingSink {
  public:
    // paths[i]: the exact path of the i-th polyline of the lines pass, or empty.
    Writer(std::string& out, const SvgWindow& w, const std::function<void(std::string_view)>& put,
           std::vector<ExactPath> paths)
        : out_(out), window_(w), put_(put), paths_(std::move(paths)) {}

    void BeginPass(ReplayPass pass) override {
        inLines_ = pass == ReplayPass::Lines;
        if (pass != ReplayPass::Lines) out_.append("</g>\n");
        if (pass == ReplayPass::Fills)
            out_.append("<g clip-path=\"url(#sheet)\" stroke=\"none\" fill-rule=\"evenodd\">\n");
        else if (pass == ReplayPass::Labels)
            out_.append(
                "<g clip-path=\"url(#sheet)\" stroke=\"none\" font-family=\"Helvetica, Arial, "
                "sans-serif\" font-weight=\"bold\" text-anchor=\"middle\" "
                "dominant-baseline=\"central\">\n");
        else
            out_.append(
                "<g clip-path=\"url(#sheet)\" fill=\"none\" stroke-linecap=\"round\" "
                "stroke-linejoin=\"round\">\n");
    }

    void Polyline(std::span<const Vector2> points, RgbColor color, double width) override {
        const double pen = PenWidth(width);
        // The lines pass hands the list's polylines in their order, then the outlines come.
        const std::size_t item = polylines_++;
        if (inLines_ && item < paths_.size() && !paths_[item].empty()) {
            EmitPath(paths_[item], color, pen);
            return;
        }
        const double margin = 1.0 + pen;
        const ClipBox box{window_.xMin - margin, window_.xMax + margin, window_.yMin - margin,
                          window_.yMax + margin};
        // Split into the runs that stay within the box.
        run_.clear();
        const auto flush = [&] {
            if (run_.size() >= 2) Emit(color, pen);
            run_.clear();
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vector2 a = points[i], b = points[i + 1];
            if (!box.Clip(a, b)) {
                flush();
                continue;
            }
            if (run_.empty() || !(run_.back() == a)) {
                flush();
                run_.push_back(a);
            }
            run_.push_back(b);
            if (!(b == points[i + 1])) flush();  // left the box
        }
        flush();
    }

    void Fill(std::span<const Vector2> points, RgbColor color) override {
        const ClipBox box{window_.xMin - 1, window_.xMax + 1, window_.yMin - 1, window_.yMax + 1};
        // A marker is far smaller than this; a shape reaching beyond it is broken.
        constexpr double kReach = 10.0;
        // A fill is not cut like a line but written whole or dropped. On the default sheet the box
        // ends at x = 16 and the reach at x = 26: a corner at x = 20 is kept if another corner
        // lies in the box, one at x = 27 drops the polygon.
        const ClipBox reach{box.x0 - kReach, box.x1 + kReach, box.y0 - kReach, box.y1 + kReach};
        bool near = false;
        for (Vector2 p : points) {
            if (!reach.Contains(p)) return;  // also NaN
            near = near || box.Contains(p);
        }
        if (!near || points.size() < 3) return;
        out_.append("<polygon points=\"");
        AppendPoints(points);
        out_.append("\" fill=\"");
        AppendColor(out_, color);
        out_.append("\"/>\n");
        FlushIfLarge();
    }

    void Label(const LabelItem& label) override {
        const ClipBox box{window_.xMin - 1, window_.xMax + 1, window_.yMin - 1, window_.yMax + 1};
        if (label.text.empty() || !box.Contains(label.at) || !(label.size > 0.0) ||
            !std::isfinite(label.size))
            return;
        out_.append("<text x=\"");
        AppendNumber(out_, label.at.x);
        out_.append("\" y=\"");
        AppendNumber(out_, -label.at.y);
        out_.append("\" font-size=\"");
        AppendNumber(out_, label.size);
        out_.append("\" fill=\"");
        AppendColor(out_, label.color);
        out_.append("\">");
        for (char c : label.text) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '&') {
                out_.append("&amp;");
            } else if (c == '<') {
                out_.append("&lt;");
            } else if (c == '>') {
                out_.append("&gt;");
            } else {
                out_.push_back(u < 0x20 || u >= 0x7f ? '?' : c);
            }
        }
        out_.append("</text>\n");
        FlushIfLarge();
    }

    // May cut in the middle of an element, so receivers have to join the pieces without adding
    // anything. The string is cleared right after the call, and the piece is valid only during it.
    void FlushIfLarge() {
        if (out_.size() < kFlushSize) return;
        put_(out_);
        out_.clear();
    }

  private:
    void AppendPoints(std::span<const Vector2> p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i) out_.push_back(' ');
            AppendNumber(out_, p[i].x);
            out_.push_back(',');
            AppendNumber(out_, -p[i].y);  // SVG's y grows downward
            if ((i & 1023) == 1023) FlushIfLarge();
        }
    }
    void AppendPoint(Vector2 p) {
        AppendNumber(out_, p.x);
        out_.push_back(',');
        AppendNumber(out_, -p.y);
    }
    void EmitPath(const ExactPath& path, RgbColor color, double pen) {
        out_.append("<path d=\"");
        const Vector2* end = nullptr;
        for (const std::vector<Vector2>& piece : path) {
            // A piece that starts elsewhere (a jump) starts a new subpath.
            if (end == nullptr || !(*end == piece.front())) {
                if (end != nullptr) out_.push_back(' ');
                out_.push_back('M');
                AppendPoint(piece.front());
            }
            out_.append(piece.size() == 2 ? " L" : piece.size() == 3 ? " Q" : " C");
            for (std::size_t i = 1; i < piece.size(); ++i) {
                if (i > 1) out_.push_back(' ');
                AppendPoint(piece[i]);
            }
            end = &piece.back();
            FlushIfLarge();
        }
        out_.append("\" stroke=\"");
        AppendColor(out_, color);
        out_.append("\" stroke-width=\"");
        AppendNumber(out_, pen);
        out_.append("\"/>\n");
        FlushIfLarge();
    }
    void Emit(RgbColor color, double pen) {
        out_.append("<polyline points=\"");
        AppendPoints(run_);
        out_.append("\" stroke=\"");
        AppendColor(out_, color);
        out_.append("\" stroke-width=\"");
        AppendNumber(out_, pen);
        out_.append("\"/>\n");
        FlushIfLarge();
    }

    std::string& out_;
    SvgWindow window_;
    const std::function<void(std::string_view)>& put_;
    std::vector<Vector2> run_;  // reused by every polyline
    std::vector<ExactPath> paths_;
    std::size_t polylines_ = 0;
    bool inLines_ = false;
};

// The exact paths of the list's polylines that are curves of `exact`, in the lines pass's
// order. A streamed item is its curve; a kept one is matched by the curve's shared samples,
// looked up only when no item is streamed (a streamed export never holds samples).
std::vector<ExactPath> ExactPaths(const DisplayList& list, const SvgWindow& window,
                                  std::span<const Curve> exact) {
    std::vector<ExactPath> paths;
    if (exact.empty()) return paths;
    bool streamed = false;
    list.ForEachPolyline([&](const PolylineItem& item) { streamed = streamed || item.streamed; });
    std::unordered_map<const void*, const Curve*> curves;
    for (const Curve& c : exact) {
        curves[streamed ? static_cast<const void*>(&c)
                        : static_cast<const void*>(c.Samples().get())] = &c;
    }
    list.ForEachPolyline([&](const PolylineItem& item) {
        const void* key = item.streamed ? static_cast<const void*>(item.streamed)
                                        : static_cast<const void*>(item.samples.get());
        const auto it = key != nullptr ? curves.find(key) : curves.end();
        if (it == curves.end()) {
            paths.emplace_back();
            return;
        }
        const double margin = 1.0 + PenWidth(item.width);
        const ClipBox box{window.xMin - margin, window.xMax + margin, window.yMin - margin,
                          window.yMax + margin};
        paths.push_back(ExactPathOf(*it->second, box));
    });
    return paths;
}

// The sheet as a rectangle element, with extra attributes.
void AppendSheet(std::string& out, const SvgWindow& window, const char* attributes) {
    out.append("<rect x=\"");
    AppendNumber(out, window.xMin);
    out.append("\" y=\"");
    // A rectangle is placed by its top edge, which is yMax negated: -10.5 for the default sheet.
    AppendNumber(out, -window.yMax);
    out.append("\" width=\"");
    AppendNumber(out, window.xMax - window.xMin);
    out.append("\" height=\"");
    AppendNumber(out, window.yMax - window.yMin);
    out.append("\"");
    out.append(attributes);
    out.append("/>");
}

}  // namespace

bool StreamSvg(const DisplayList& list, const SvgWindow& window,
               const std::function<void(std::string_view)>& put, const ReplayProgress& progress,
               std::span<const Curve> exact) {
    std::string out;
    out.reserve(kFlushSize + 4096);
    const double w = window.xMax - window.xMin;
    const double h = window.yMax - window.yMin;
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    AppendNumber(out, w * 10.0);
    out.append("mm\" height=\"");
    AppendNumber(out, h * 10.0);
    out.append("mm\" viewBox=\"");
    AppendNumber(out, window.xMin);
    out.push_back(' ');
    AppendNumber(out, -window.yMax);
    out.push_back(' ');
    AppendNumber(out, w);
    out.push_back(' ');
    AppendNumber(out, h);
    out.append("\">\n<defs><clipPath id=\"sheet\">");
    AppendSheet(out, window, "");
    out.append("</clipPath></defs>\n");
    AppendSheet(out, window, " fill=\"#ffffff\"");
    out.push_back('\n');

    Writer writer(out, window, put, ExactPaths(list, window, exact));
    if (!Replay(list, writer, progress)) return false;
    out.append("</g>\n</svg>\n");
    put(out);
    return true;
}

std::string SvgDocument(const DisplayList& list, const SvgWindow& window,
                        std::span<const Curve> exact) {
    std::string document;
    StreamSvg(
        list, window, [&](std::string_view piece) { document.append(piece); }, {}, exact);
    return document;
}

WriteResult WriteSvg(const DisplayList& list, const std::string& path, const SvgWindow& window,
                     FileCalls calls, const ReplayProgress& progress,
                     std::span<const Curve> exact) {
    AtomicFile file(path, std::move(calls));
    if (!file.Open()) return WriteResult::Failure(file.FailureMessage());
    // After a failed write the rest is only formatted, never written.
    if (!StreamSvg(
            list, window, [&](std::string_view piece) { file.Write(piece); }, progress, exact)) {
        file.Discard();
        return WriteResult::Failure("The export was cancelled");
    }
    if (!file.Commit()) return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

}  // namespace lom
