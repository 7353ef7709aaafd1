// Reads back what a PDF page strokes: every stroked path as points on the page (in PDF
// points, 1/72 inch), with its stroke colour. Enough of the content-stream language for
// what QPainter writes: q/Q, cm, m/l/h, re, S/s, fills, colours, line width.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTransform>
#include <QVector>
#include <cmath>
#include <vector>

namespace lom::test {

// Turns a PDF file into polylines that a test can measure. PdfStrokes takes the stream bodies from
// PdfStreams, which puts each through InflatePdfStream, and interprets the operators of those that
// contain a cm. Points are mapped through the current transformation as they are read, so results
// are in page space, and a stroke takes the colour and width in force when its path is painted.
// PolylineLength then measures one result. A file that can't be opened gives no strokes rather
// than an error.
struct PdfStroke {
    std::vector<QPointF> points;
    QColor color;
    double width = 0;  // in page points
};

// Data that isn't zlib comes back as an empty array, which is how PdfStreams tells that it should
// keep the raw bytes.
inline QByteArray InflatePdfStream(const QByteArray& zlibData) {
    // qUncompress wants the expected size in front; it grows the buffer when needed.
    QByteArray framed(4, '\0');
    const quint32 guess = 1u << 20;
    // qUncompress reads the size in big-endian order: 1 << 20 becomes the bytes 00 10 00 00.
    framed[0] = char((guess >> 24) & 0xff);
    framed[1] = char((guess >> 16) & 0xff);
    framed[2] = char((guess >> 8) & 0xff);
    framed[3] = char(guess & 0xff);
    framed += zlibData;
    return qUncompress(framed);
}

// The content of every stream in the file that inflates, or is plain text.
inline std::vector<QByteArray> PdfStreams(const QString& path) {
    QFile file(path);
    std::vector<QByteArray> streams;
    if (!file.open(QIODevice::ReadOnly)) return streams;
    const QByteArray pdf = file.readAll();
    qsizetype from = 0;
    while (true) {
        qsizetype start = pdf.indexOf("stream", from);
        if (start < 0) break;
        if (start >= 3 && pdf.mid(start - 3, 3) == "end") {
            from = start + 6;
            continue;
        }
        start += 6;
        // The line break after the keyword isn't part of the data; left in, it would stand before
        // the zlib header and the inflation would fail.
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf[start] == '\n')
            ++start;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) break;
        const QByteArray raw = pdf.mid(start, end - start);
        const QByteArray inflated = InflatePdfStream(raw);
        streams.push_back(inflated.isEmpty() ? raw : inflated);
        from = end + 9;
    }
    return streams;
}

inline std::vector<PdfStroke> PdfStrokes(const QString& file) {
    struct State {
        QTransform ctm;
        QColor stroke = Qt::black;
        double width = 1;
    };
    std::vector<PdfStroke> strokes;
    for (const QByteArray& content : PdfStreams(file)) {
        if (!content.contains(" cm")) continue;
        State state;
        std::vector<State> saved;
        std::vector<double> operands;
        std::vector<std::vector<QPointF>> path;
        const auto page = [&](double x, double y) { return state.ctm.map(QPointF(x, y)); };
        static const QRegularExpression token(QStringLiteral(R"(-?\d*\.?\d+|[A-Za-z*'"]+|/\S+)"));
        auto it = token.globalMatch(QString::fromLatin1(content));
        while (it.hasNext()) {
            const QString t = it.next().captured();
            bool isNumber = false;
            const double v = t.toDouble(&isNumber);
            if (isNumber) {
                operands.push_back(v);
                continue;
            }
            // Counts back from the operator: arg(0) is the number right before it, and a missing
            // operand reads as 0.
            const auto arg = [&](std::size_t i) {
                return operands.size() > i ? operands[operands.size() - 1 - i] : 0.0;
            };
            if (t == "q") {
                saved.push_back(state);
            } else if (t == "Q") {
                if (!saved.empty()) {
                    state = saved.back();
                    saved.pop_back();
                }
            } else if (t == "cm") {
                const QTransform m(arg(5), arg(4), arg(3), arg(2), arg(1), arg(0));
                // QTransform works on row vectors, so the new matrix goes on the left and is
                // applied first: with a scale of 2 in force, a shift by 10 takes 0 to 10, then to
                // 20.
                state.ctm = m * state.ctm;
            } else if (t == "m") {
                path.push_back({page(arg(1), arg(0))});
            } else if (t == "l" && !path.empty()) {
                path.back().push_back(page(arg(1), arg(0)));
            } else if (t == "h" && !path.empty() && !path.back().empty()) {
                // Repeating the first point makes the closing side count in PolylineLength.
                path.back().push_back(path.back().front());
            } else if (t == "re") {
                const double x = arg(3), y = arg(2), w = arg(1), h = arg(0);
                path.push_back(
                    {page(x, y), page(x + w, y), page(x + w, y + h), page(x, y + h), page(x, y)});
            } else if (t == "w") {
                // Widths scale with the transformation (uniform in Qt's output).
                const QPointF a = state.ctm.map(QPointF(0, 0));
                const QPointF b = state.ctm.map(QPointF(arg(0), 0));
                state.width = std::hypot(b.x() - a.x(), b.y() - a.y());
            } else if ((t == "RG" || t == "SCN") && operands.size() >= 3) {
                state.stroke = QColor::fromRgbF(float(arg(2)), float(arg(1)), float(arg(0)));
            } else if (t == "S" || t == "s" || t == "B" || t == "b" || t == "B*" || t == "b*") {
                // Each subpath becomes a stroke of its own.
                for (auto& p : path) strokes.push_back({std::move(p), state.stroke, state.width});
                path.clear();
            } else if (t == "f" || t == "F" || t == "f*" || t == "n") {
                // Dropped, or the filled outline would be reported with the next stroke.
                path.clear();
            }
            // A name is an operand too, so the numbers before it must last until the operator that
            // follows.
            if (!t.startsWith(QLatin1Char('/'))) operands.clear();
        }
    }
    return strokes;
}

inline double PolylineLength(const std::vector<QPointF>& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    return length;
}

}  // namespace lom::test
