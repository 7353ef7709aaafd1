#include "output/svgwriter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "files/atomicfile.h"
#include "output/clipbox.h"

namespace lom {

namespace {

// Up to four decimals (a micrometre), trailing zeros dropped, never locale dependent.
void AppendNumber(std::string& out, double v) {
    // Fixed notation of the largest double needs about 310 digits.
    char buf[400];
    if (v == 0.0) v = 0.0;  // no "-0"
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    char* end = res.ptr;
    while (end > buf && end[-1] == '0') --end;
    if (end > buf && end[-1] == '.') --end;
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    if (text == "-0") text = "0";
    out.append(text);
}

void AppendColor(std::string& out, RgbColor c) {
    static const char* hex = "0123456789abcdef";
    out.push_back('#');
    for (int v : {c.red, c.green, c.blue}) {
        out.push_back(hex[v >> 4]);
        out.push_back(hex[v & 15]);
    }
}

double PenWidth(double width) {
    const double logical = std::trunc(width * 1000.0);
    if (!(logical > 0.0)) return kSvgHairline;
    // No pen is wider than the int range of logical units, on screen or here.
    constexpr double kWidest = std::numeric_limits<int>::max();
    return (logical < kWidest ? logical : kWidest) / 1000.0;
}

class Writer {
  public:
    Writer(std::string& out, const SvgWindow& w) : out_(out), window_(w) {}

    void Polyline(const std::vector<Vector2>& points, RgbColor color, double width) {
        const double pen = PenWidth(width);
        const double margin = 1.0 + pen;
        const ClipBox box{window_.xMin - margin, window_.xMax + margin, window_.yMin - margin,
                          window_.yMax + margin};
        // Split into the runs that stay within the box.
        std::vector<Vector2> run;
        const auto flush = [&] {
            if (run.size() >= 2) Emit(run, color, pen);
            run.clear();
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vector2 a = points[i], b = points[i + 1];
            if (!IsFinite(a) || !IsFinite(b) || !box.Clip(a, b)) {
                flush();
                continue;
            }
            if (run.empty() || !(run.back() == a)) {
                flush();
                run.push_back(a);
            }
            run.push_back(b);
            if (!(b == points[i + 1])) flush();  // left the box
        }
        flush();
    }

    void Fill(const std::vector<Vector2>& points, std::size_t count, RgbColor color) {
        const ClipBox box{window_.xMin - 1, window_.xMax + 1, window_.yMin - 1, window_.yMax + 1};
        bool near = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!IsFinite(points[i])) return;
            near = near || box.Contains(points[i]);
        }
        if (!near || count < 3) return;
        out_.append("<polygon points=\"");
        AppendPoints(points.data(), count);
        out_.append("\" fill=\"");
        AppendColor(out_, color);
        out_.append("\"/>\n");
    }

  private:
    void AppendPoints(const Vector2* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i) out_.push_back(' ');
            AppendNumber(out_, p[i].x);
            out_.push_back(',');
            AppendNumber(out_, -p[i].y);  // SVG's y grows downward
        }
    }
    void Emit(const std::vector<Vector2>& run, RgbColor color, double pen) {
        out_.append("<polyline points=\"");
        AppendPoints(run.data(), run.size());
        out_.append("\" stroke=\"");
        AppendColor(out_, color);
        out_.append("\" stroke-width=\"");
        AppendNumber(out_, pen);
        out_.append("\"/>\n");
    }

    std::string& out_;
    SvgWindow window_;
};

// The outline samples a marker's fill uses, by shape kind (as the renderer does).
std::size_t FillCount(const ShapeItem& s) {
    std::size_t k = s.points.size();
    if (s.kind == 1) k = 31;
    if (s.kind == 2) k = 5;
    if (s.kind == 3 || s.kind == 4) k = 4;
    return k < s.points.size() ? k : s.points.size();
}

// The sheet as a rectangle element, with extra attributes.
void AppendSheet(std::string& out, const SvgWindow& window, const char* attributes) {
    out.append("<rect x=\"");
    AppendNumber(out, window.xMin);
    out.append("\" y=\"");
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

std::string SvgDocument(const DisplayList& list, const SvgWindow& window) {
    std::string out;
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

    Writer writer(out, window);
    out.append(
        "<g clip-path=\"url(#sheet)\" fill=\"none\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\">\n");
    list.ForEachPolyline(
        [&](const PolylineItem& item) { writer.Polyline(item.points, item.color, item.width); });
    out.append("</g>\n<g clip-path=\"url(#sheet)\" stroke=\"none\" fill-rule=\"evenodd\">\n");
    list.ForEachShape([&](const ShapeItem& item) {
        if (item.filled == 1) writer.Fill(item.points, FillCount(item), item.fillColor);
    });
    out.append(
        "</g>\n<g clip-path=\"url(#sheet)\" fill=\"none\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\">\n");
    list.ForEachShape([&](const ShapeItem& item) {
        writer.Polyline(item.points, item.outlineColor, item.width);
    });
    out.append("</g>\n</svg>\n");
    return out;
}

WriteResult WriteSvg(const DisplayList& list, const std::string& path, const SvgWindow& window) {
    AtomicFile file(path);
    if (!file.Open()) return {false, ExportError(file)};
    file.Write(SvgDocument(list, window));
    if (!file.Commit()) return {false, ExportError(file)};
    return {true, {}};
}

}  // namespace lom
