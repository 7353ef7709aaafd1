#include "output/epswriter.h"

#include <cmath>

#include "output/clipbox.h"
#include "text/number.h"

namespace lom {

namespace {

constexpr double kClipStep = 0.05;
constexpr double kShortestSegment = 0.00001;
constexpr double kMarkerFillWidth = 0.035;
// Longer segments are first cut down to the neighbourhood of the window, so that
// walking them in clipping steps stays bounded. Nothing a drawing really holds is
// that long, so those keep exactly the stepwise walk.
constexpr double kLongSegment = 1000.0;
constexpr double kNeighbourhood = 1.0;

constexpr std::size_t kFlushSize = 1 << 16;

// Control characters would end the comment line and let the rest of a file name be read
// as PostScript.
std::string CommentSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

// A PostScript string literal: the delimiters and the escape character escaped, anything
// but printable ASCII replaced.
std::string PostScriptString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
        out.push_back(u < 0x20 || u >= 0x7f ? '?' : c);
    }
    out.push_back(')');
    return out;
}

std::string FormatDate(const std::tm& t) {
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%y %H:%M:%S", &t);
    return buf;
}

}  // namespace

EpsWriter::EpsWriter(double xMin_, double xMax_, double yMin_, double yMax_) {
    Init(xMin_, xMax_, yMin_, yMax_);
}

void EpsWriter::Init(double xMin_, double xMax_, double yMin_, double yMax_) {
    pointsPerUnit = kPointsPerCm;
    pageWidth = 595.0;
    pageHeight = 842.0;
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
    open = 0;
}

void EpsWriter::Line(std::string_view text) {
    out_.append(text);
    out_.append(" \n");
}

void EpsWriter::FlushIfLarge() {
    if (out_.size() < kFlushSize) return;
    file_->Write(out_);
    out_.clear();
}

bool EpsWriter::Begin(const std::string& path, FileCalls calls) {
    // The time is taken before the file exists.
    std::tm now{};
    if (creationTime_) {
        now = *creationTime_;
    } else {
        const std::time_t t = std::time(nullptr);
        if (const std::tm* local = std::localtime(&t)) now = *local;
    }
    const std::string date = FormatDate(now);

    out_.clear();
    error_.clear();
    file_ = std::make_unique<AtomicFile>(path, std::move(calls));
    if (!file_->Open()) {
        error_ = file_->FailureMessage();
        result_ = WriteResult::Failure(error_);
        file_.reset();
        open = 0;
        return false;
    }
    open = 1;

    const double k = pointsPerUnit;
    const double w = pageWidth / 2;
    const double h = pageHeight / 2;
    Line("%!PS-Adobe-2.0 EPSF-2.0");
    out_.append("%%BoundingBox: ");
    for (double v : {xMin * k + w, yMin * k + h, xMax * k + w, yMax * k + h}) {
        AppendFixed(out_, v, 0, 3);
        out_.push_back(' ');
    }
    out_.push_back('\n');
    Line("%%Title: " + CommentSafe(path));
    Line("%%Creator: Ostrana");
    Line("%%Pages: 1");
    Line("%%DocumentFonts: (atend)");
    Line("%%DocumentNeededFonts: (atend)");
    Line("%%CreationDate: " + date);
    Line("%%EndComments");
    Line("%%save");
    Line("%%Initialisierung der Seite");
    std::string def = "/x ";
    AppendFixed(def, w, 2, 3);
    Line(def + "  def");
    def = "/y ";
    AppendFixed(def, h, 2, 3);
    Line(def + "  def");
    Line("x y translate");
    Line("/Times-Roman findfont");
    Line("16 scalefont");
    Line("setfont");
    Line("/Rechtssatz{");
    Line(" dup");
    Line(" stringwidth pop");
    Line(" neg 0 rmoveto");
    Line(" show");
    Line("}bind def");
    Line("newpath");
    return true;
}

WriteResult EpsWriter::End() {
    if (open != 1 || !file_) return result_;
    out_.append("showpage");
    file_->Write(out_);
    out_.clear();
    open = 0;
    if (file_->Commit()) {
        result_ = WriteResult::Success();
    } else {
        error_ = file_->FailureMessage();
        result_ = WriteResult::Failure(error_);
    }
    file_.reset();
    return result_;
}

void EpsWriter::SetStyle(RgbColor color, double width) {
    // A width no pen can have (negative, or not a number from a damaged file) is the
    // thinnest line, as on screen.
    double pts = ToPoints(width);
    if (!(pts > 0.0) || !std::isfinite(pts)) pts = 0.0;
    AppendFixed(out_, pts, 1, 2);
    Line(" setlinewidth");
    for (int c : {color.red, color.green, color.blue}) {
        AppendFixed(out_, c / 255.0, 1, 2);
        out_.push_back(' ');
    }
    Line("setrgbcolor");
}

void EpsWriter::Point(Vector2 p, std::string_view command) {
    AppendFixed(out_, ToPoints(p.x), 2, 3);
    out_.push_back(' ');
    AppendFixed(out_, ToPoints(p.y), 2, 3);
    out_.push_back(' ');
    Line(command);
}

void EpsWriter::MoveTo(Vector2 p) {
    Point(p, "moveto");
}

void EpsWriter::LineTo(Vector2 p) {
    Point(p, "lineto");
}

void EpsWriter::EndPath(bool fill) {
    if (fill) {
        Line("closepath");
        Line("fill");
    } else {
        Line("stroke");
    }
    FlushIfLarge();
}

WriteResult EpsWriter::WriteDisplayList(const DisplayList& list, const std::string& path,
                                        FileCalls calls) {
    cancelled_ = false;
    if (list.Empty()) return WriteResult::Success();
    if (!Begin(path, std::move(calls))) return WriteResult::Failure(error_);
    if (!Replay(list, *this, progress_)) {
        cancelled_ = true;
        file_->Discard();
        file_.reset();
        out_.clear();
        open = 0;
        result_ = WriteResult::Failure("The export was cancelled");
        return result_;
    }
    return End();
}

namespace {

// One segment walked from p toward q in clipping steps: sample k is p + K * d with K the
// accumulated step.
struct SegmentWalk {
    SegmentWalk(Vector2 from, Vector2 to) : p(from) {
        const Vector2 diff = to - from;
        len = diff.Length();
        if (len < kShortestSegment) len = kShortestSegment;
        d = (1.0 / len) * diff;
        s = len >= kClipStep ? kClipStep : len;
    }
    Vector2 At(double k) const { return p + k * d; }

    Vector2 p;
    Vector2 d;
    double len = 0.0;
    double s = 0.0;
};

}  // namespace

void EpsWriter::WritePolyline(std::span<const Vector2> points, RgbColor color, double width) {
    if (points.empty() || Failed()) return;
    std::vector<Vector2> run;
    bool isOpen = false;
    bool styled = false;

    const auto writeRun = [&] {
        SetStyle(color, width);
        MoveTo(run.front());
        for (std::size_t i = 1; i < run.size(); ++i) LineTo(run[i]);
        EndPath(false);
        run.clear();
    };
    const auto grownBox = [&](Vector2& a, Vector2& b) {
        const ClipBox grown{xMin - kNeighbourhood, xMax + kNeighbourhood, yMin - kNeighbourhood,
                            yMax + kNeighbourhood};
        return grown.Clip(a, b);
    };
    // A segment that can be walked in bounded time: finite, and no longer than
    // kLongSegment once cut to the window's neighbourhood.
    const auto walkable = [&](Vector2& a, Vector2& b) {
        if (!IsFinite(a) || !IsFinite(b)) return false;
        if ((b - a).Length() <= kLongSegment) return true;
        return grownBox(a, b) && (b - a).Length() <= kLongSegment;
    };

    Vector2 p = points.front();
    if (IsInside(p)) {
        styled = true;
        run.push_back(p);
        isOpen = true;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2 q = points[i];
        const bool last = i + 1 == points.size();
        if (IsInside(q)) {
            styled = true;
            if (isOpen) {
                run.push_back(q);
            } else {
                // Entering: the first inside sample, or q itself when the walk misses.
                Vector2 r = q;
                Vector2 a = p, b = q;
                if (walkable(a, b)) {
                    const SegmentWalk w(a, b);
                    double k = 0.0;
                    for (;;) {
                        k += w.s;
                        const Vector2 sample = w.At(k);
                        if (IsInside(sample)) {
                            r = sample;
                            break;
                        }
                        if (k > w.len) break;
                    }
                }
                run = {r, q};
                isOpen = true;
            }
            if (last) writeRun();
        } else if (isOpen) {
            // Leaving: the last inside sample, p itself when the first one is outside.
            Vector2 r = p;
            Vector2 a = p, b = q;
            if (walkable(a, b)) {
                const SegmentWalk w(a, b);
                double k = 0.0;
                // Past q every sample is outside (the window is convex); the bound only
                // guards against rounding.
                do {
                    k += w.s;
                } while (IsInside(w.At(k)) && k <= w.len + 2 * w.s);
                k -= w.s;
                r = w.At(k);
            }
            run.push_back(r);
            isOpen = false;
            writeRun();
        } else {
            // Both ends outside: the straight line from the first to the last inside sample.
            Vector2 a = p, b = q;
            if (walkable(a, b)) {
                const SegmentWalk w(a, b);
                bool any = false;
                Vector2 first, lastInside;
                double k = 0.0;
                while (k < w.len) {
                    k += w.s;
                    const Vector2 sample = w.At(k);
                    if (IsInside(sample)) {
                        if (!any) first = sample;
                        lastInside = sample;
                        any = true;
                    }
                }
                if (any) {
                    if (!styled) {
                        SetStyle(color, width);
                        styled = true;
                    }
                    MoveTo(first);
                    LineTo(lastInside);
                    isOpen = false;
                    EndPath(false);
                }
            }
        }
        p = q;
    }
    if (isOpen) Line("stroke");
}

void EpsWriter::WriteLabel(const LabelItem& label) {
    const double size = ToPoints(label.size);
    if (Failed() || label.text.empty() || !IsInside(label.at) || !(size > 0.0) ||
        !std::isfinite(size))
        return;
    Line("/Helvetica-Bold findfont");
    AppendFixed(out_, size, 2, 1);
    Line(" scalefont setfont");
    for (int c : {label.color.red, label.color.green, label.color.blue}) {
        AppendFixed(out_, c / 255.0, 2, 1);
        out_.push_back(' ');
    }
    Line("setrgbcolor");
    Point(label.at, "moveto");
    // Centred: half the text's width back, and down by about half the height of a capital.
    out_.append(PostScriptString(label.text));
    out_.append(" dup stringwidth pop 2 div neg ");
    AppendFixed(out_, -0.35 * size, 2, 1);
    Line(" rmoveto show");
    FlushIfLarge();
}

void EpsWriter::WriteFilledPolygon(std::span<const Vector2> points, RgbColor fillColor) {
    if (points.empty() || Failed()) return;
    bool isOpen = false;
    bool styled = false;
    if (IsInside(points.front())) {
        SetStyle(fillColor, kMarkerFillWidth);
        styled = true;
        MoveTo(points.front());
        isOpen = true;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2 q = points[i];
        if (IsInside(q)) {
            if (!styled) {
                SetStyle(fillColor, kMarkerFillWidth);
                styled = true;
            }
            if (isOpen) {
                LineTo(q);
            } else {
                MoveTo(q);
                isOpen = true;
            }
        } else if (isOpen) {
            isOpen = false;
            EndPath(true);
        }
    }
    if (isOpen) EndPath(true);
}

}  // namespace lom
