#include "output/pdfwriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "output/clipbox.h"
#include "output/sheet.h"
#include "output/viewport.h"
#include "text/number.h"

namespace lom {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

// The grid the page was laid out on: its origin falls on whole dots, and a pen narrower
// than a dot is the thinnest line ("0 w": as thin as the reader can draw).
constexpr double kDotsPerInch = 1200.0;
constexpr double kDotsPerLogical = kDotsPerInch / 2540.0;
constexpr double kPointsPerDot = 72.0 / kDotsPerInch;
constexpr double kPointsPerLogical = 72.0 / 2540.0;

// Where logical (0, 0) lies, in points from the page's lower-left corner.
double OriginX() {
    return std::lround(kOriginLogicalX * kDotsPerLogical) * kPointsPerDot;
}
double OriginY() {
    return kPdfPageHeight - std::lround(kOriginLogicalY * kDotsPerLogical) * kPointsPerDot;
}

// Beyond the page and half the pen, what is cut away can never show (logical units).
constexpr double kClipMargin = 20.0;

// The advance widths of Helvetica-Bold (thousandths of the font size), space to tilde:
// every reader has them for the standard fonts, so labels are centred without a font file.
constexpr std::array<std::uint16_t, 95> kBoldWidths = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278,
    278,  //  !"#$%&'()*+,-./
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584,
    611,  // 0-9:;<=>?
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722,
    778,  // @A-O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584,
    556,  // P-Z[\]^_
    278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611,
    611,                                                                        // `a-o
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,  // p-z{|}~
};

void AppendInt(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Whole logical units of a point already cut to the page's neighbourhood.
long long Whole(double v) {
    return std::llround(v);
}

// One page written as it is replayed. The file bytes collect in `file_` and the content
// stream's in `content_`; each is handed on (the content through the compressor) once it
// grows large.
class PdfPage : public DrawingSink {
  public:
    PdfPage(const std::function<bool(std::string_view)>& put, PdfOptions options)
        : put_(put), options_(options) {
        file_.reserve(kFlushSize + 4096);
        content_.reserve(kFlushSize + 4096);
        const double left = -OriginX() / kPointsPerLogical;
        const double bottom = -OriginY() / kPointsPerLogical;
        page_ = {left, left + kPdfPageWidth / kPointsPerLogical, bottom,
                 bottom + kPdfPageHeight / kPointsPerLogical};
    }
    ~PdfPage() override {
        if (deflating_) deflateEnd(&zip_);
    }
    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    bool Failed() const { return failed_; }

    // Everything up to the first byte of the content stream.
    void Open() {
        File("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        AppendInt(page, static_cast<long long>(kPdfPageWidth));
        page.push_back(' ');
        AppendInt(page, static_cast<long long>(kPdfPageHeight));
        page.append("] /Resources << /Font << /F1 4 0 R >> >> /Contents 6 0 R >>");
        Object(3, page);
        Object(4,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding "
               "/WinAnsiEncoding >>");
        Object(5, "<< /Creator (lom) /Producer (lom) >>");
        Begin(6);
        File("<< /Length 7 0 R");
        if (options_.compress) File(" /Filter /FlateDecode");
        File(" >>\nstream\n");
        if (options_.compress) {
            // The fastest level: on 100000 curves a fifth of the time of the default for a
            // file 15 % larger.
            deflating_ = deflateInit(&zip_, Z_BEST_SPEED) == Z_OK;
            if (!deflating_) failed_ = true;
        }
        streamStart_ = Offset();
        // Logical units, y upward, from the page's origin.
        content_.append("1 J 1 j\n");
        AppendTrimmedFixed(content_, kPointsPerLogical, 12);
        content_.append(" 0 0 ");
        AppendTrimmedFixed(content_, kPointsPerLogical, 12);
        content_.push_back(' ');
        AppendTrimmedFixed(content_, OriginX(), 4);
        content_.push_back(' ');
        AppendTrimmedFixed(content_, OriginY(), 4);
        content_.append(" cm\n");
    }

    // The rest of the file after the content.
    void Close() {
        Content(true);
        const std::uint64_t length = Offset() - streamStart_;
        File("\nendstream\nendobj\n");
        std::string number;
        AppendInt(number, static_cast<long long>(length));
        Object(7, number);
        const std::uint64_t table = Offset();
        File("xref\n0 8\n0000000000 65535 f \n");
        for (std::uint64_t offset : offsets_) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                          static_cast<unsigned long long>(offset));
            File(entry);
        }
        File("trailer\n<< /Size 8 /Root 1 0 R /Info 5 0 R >>\nstartxref\n");
        std::string at;
        AppendInt(at, static_cast<long long>(table));
        File(at);
        File("\n%%EOF\n");
        Hand();
    }

    void Polyline(std::span<const Vector2> points, RgbColor color, double width) override {
        // A single point draws nothing, as on every surface.
        if (points.size() < 2 || failed_) return;
        const int logical = viewport_.ToDevice({width, 0}).x;
        const int pen = logical > 0 ? logical : 0;
        // Thinner than a dot of the grid: the thinnest line.
        const long long lineWidth = pen * kDotsPerLogical < 1.0 ? 0 : pen;
        const double margin = pen / 2.0 + kClipMargin;
        const ClipBox box{page_.x0 - margin, page_.x1 + margin, page_.y0 - margin,
                          page_.y1 + margin};
        bool open = false;  // a run is being written
        bool styled = false;
        Vector2 last{};
        const auto point = [&](Vector2 p, const char* op) {
            AppendInt(content_, Whole(p.x));
            content_.push_back(' ');
            AppendInt(content_, Whole(p.y));
            content_.append(op);
        };
        const auto end = [&] {
            if (open) content_.append("S\n");
            open = false;
            Content(false);
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vector2 a = Logical(points[i]);
            Vector2 b = Logical(points[i + 1]);
            const Vector2 to = b;
            if (!box.Clip(a, b)) {
                end();
                continue;
            }
            if (!styled) {
                Stroke(color, lineWidth);
                styled = true;
            }
            if (!open || !(last == a)) {
                end();
                point(a, " m\n");
                open = true;
            }
            point(b, " l\n");
            last = b;
            if (!(b == to)) end();  // left the box
        }
        end();
    }

    void Fill(std::span<const Vector2> points, RgbColor color) override {
        if (points.size() < 3 || failed_) return;
        fill_.clear();
        for (const Vector2 p : points) fill_.push_back(Logical(p));
        const ClipBox box{page_.x0 - kClipMargin, page_.x1 + kClipMargin, page_.y0 - kClipMargin,
                          page_.y1 + kClipMargin};
        // Cut to the box one side after another (Sutherland-Hodgman); the edges this adds
        // along the box lie beyond the page.
        const auto side = [&](auto&& keep) {
            cut_.clear();
            if (fill_.empty()) return;
            Vector2 a = fill_.back();
            double da = keep(a);
            for (const Vector2 b : fill_) {
                const double db = keep(b);
                if ((da >= 0) != (db >= 0)) cut_.push_back(a + (da / (da - db)) * (b - a));
                if (db >= 0) cut_.push_back(b);
                a = b;
                da = db;
            }
            fill_.swap(cut_);
        };
        side([&](Vector2 p) { return p.x - box.x0; });
        side([&](Vector2 p) { return box.x1 - p.x; });
        side([&](Vector2 p) { return p.y - box.y0; });
        side([&](Vector2 p) { return box.y1 - p.y; });
        if (fill_.size() < 3) return;
        FillColor(color);
        for (std::size_t i = 0; i < fill_.size(); ++i) {
            AppendInt(content_, Whole(fill_[i].x));
            content_.push_back(' ');
            AppendInt(content_, Whole(fill_[i].y));
            content_.append(i == 0 ? " m\n" : " l\n");
        }
        content_.append("h f*\n");
        Content(false);
    }

    void Label(const LabelItem& label) override {
        if (failed_ || label.text.empty() || !(label.size > 0.0)) return;
        // The size as the screen and the PNG page have it: whole logical units, then whole
        // dots.
        const int height = viewport_.ToDevice({label.size, 0}).x;
        const double dots = height * kDotsPerLogical;
        if (height <= 0 || !(dots >= 1.0)) return;
        const double size = static_cast<double>(std::lround(std::min(dots, 1e6))) / kDotsPerLogical;
        const Vector2 at = Logical(label.at);
        const double reach = size * static_cast<double>(label.text.size()) + kClipMargin;
        const ClipBox near{page_.x0 - reach, page_.x1 + reach, page_.y0 - reach, page_.y1 + reach};
        if (!near.Contains(at)) return;
        std::string text = "(";
        double advance = 0;
        for (const char c : label.text) {
            const auto u = static_cast<unsigned char>(c);
            const char shown = u < 0x20 || u >= 0x7f ? '?' : c;
            advance += kBoldWidths[static_cast<unsigned char>(shown) - 0x20];
            if (shown == '(' || shown == ')' || shown == '\\') text.push_back('\\');
            text.push_back(shown);
        }
        text.push_back(')');
        FillColor(label.color);
        // Centred on its point: half its width back, and down by about half a capital.
        content_.append("BT /F1 ");
        AppendTrimmedFixed(content_, size, 2);
        content_.append(" Tf ");
        AppendTrimmedFixed(content_, at.x - advance / 1000.0 * size / 2, 2);
        content_.push_back(' ');
        AppendTrimmedFixed(content_, at.y - 0.35 * size, 2);
        content_.append(" Td ");
        content_.append(text);
        content_.append(" Tj ET\n");
        Content(false);
    }

  private:
    // The logical point every surface draws p at.
    Vector2 Logical(Vector2 p) const {
        const LogicalPoint l = viewport_.ToDevice(p);
        return {static_cast<double>(l.x), static_cast<double>(l.y)};
    }

    static void AppendColor(std::string& out, RgbColor c, const char* op) {
        for (int v : {c.red, c.green, c.blue}) {
            AppendTrimmedFixed(out, v / 255.0, 4);
            out.push_back(' ');
        }
        out.append(op);
    }

    void Stroke(RgbColor color, long long width) {
        if (!strokeColor_ || !(*strokeColor_ == color)) {
            AppendColor(content_, color, "RG\n");
            strokeColor_ = color;
        }
        if (lineWidth_ != width) {
            AppendInt(content_, width);
            content_.append(" w\n");
            lineWidth_ = width;
        }
    }

    void FillColor(RgbColor color) {
        if (fillColor_ && *fillColor_ == color) return;
        AppendColor(content_, color, "rg\n");
        fillColor_ = color;
    }

    std::uint64_t Offset() const { return written_ + file_.size(); }

    void File(std::string_view bytes) { file_.append(bytes); }

    void Begin(int object) {
        offsets_.push_back(Offset());
        AppendInt(file_, object);
        file_.append(" 0 obj\n");
    }

    void Object(int object, std::string_view body) {
        Begin(object);
        file_.append(body);
        file_.append("\nendobj\n");
    }

    // The file so far to `put`.
    void Hand() {
        if (file_.empty() || failed_) return;
        if (!put_(file_)) failed_ = true;
        written_ += file_.size();
        file_.clear();
    }

    // The content so far into the file once it is large, or at the end (`finish`).
    void Content(bool finish) {
        if (!finish && content_.size() < kFlushSize) return;
        if (failed_) {
            content_.clear();
            return;
        }
        if (!options_.compress) {
            file_.append(content_);
        } else {
            zip_.next_in = reinterpret_cast<Bytef*>(content_.data());
            zip_.avail_in = static_cast<uInt>(content_.size());
            int status = Z_OK;
            do {
                std::array<unsigned char, kFlushSize> chunk;
                zip_.next_out = chunk.data();
                zip_.avail_out = static_cast<uInt>(chunk.size());
                status = deflate(&zip_, finish ? Z_FINISH : Z_NO_FLUSH);
                if (status == Z_STREAM_ERROR) {
                    failed_ = true;
                    break;
                }
                file_.append(reinterpret_cast<const char*>(chunk.data()),
                             chunk.size() - zip_.avail_out);
            } while (zip_.avail_out == 0 || (finish && status != Z_STREAM_END));
        }
        content_.clear();
        if (file_.size() >= kFlushSize) Hand();
    }

    const std::function<bool(std::string_view)>& put_;
    PdfOptions options_;
    Viewport viewport_;
    ClipBox page_{};  // the page in logical units
    std::string file_;
    std::string content_;
    std::uint64_t written_ = 0;  // bytes handed to put_
    std::vector<std::uint64_t> offsets_;
    std::uint64_t streamStart_ = 0;
    z_stream zip_{};
    bool deflating_ = false;
    bool failed_ = false;
    std::optional<RgbColor> strokeColor_;
    std::optional<RgbColor> fillColor_;
    long long lineWidth_ = -1;
    std::vector<Vector2> fill_;  // reused by every fill
    std::vector<Vector2> cut_;
};

}  // namespace

bool StreamPdf(const DisplayList& list, const std::function<bool(std::string_view)>& put,
               const ReplayProgress& progress, PdfOptions options) {
    PdfPage page(put, options);
    page.Open();
    // A write that failed stops the replay as a stop of the progress would.
    const ReplayProgress watch = [&](double fraction) {
        return !page.Failed() && (!progress || progress(fraction));
    };
    if (!Replay(list, page, watch)) return false;
    page.Close();
    return !page.Failed();
}

std::string PdfDocument(const DisplayList& list, PdfOptions options) {
    std::string document;
    StreamPdf(
        list,
        [&](std::string_view piece) {
            document.append(piece);
            return true;
        },
        {}, options);
    return document;
}

WriteResult WritePdf(const DisplayList& list, const std::string& path, FileCalls calls,
                     const ReplayProgress& progress, PdfOptions options) {
    AtomicFile file(path, std::move(calls));
    if (!file.Open()) return WriteResult::Failure(file.FailureMessage());
    const bool done = StreamPdf(
        list, [&](std::string_view piece) { return file.Write(piece); }, progress, options);
    if (!file.IsOpen()) return WriteResult::Failure(file.FailureMessage());
    if (!done) {
        file.Discard();
        return WriteResult::Failure("The export was cancelled");
    }
    if (!file.Commit()) return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

}  // namespace lom
