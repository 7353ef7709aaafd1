// The streamed PDF page read back: the file's structure (every offset of the cross-reference
// table, the stream's length), the page, what the content draws and where, and a drawing
// far larger than the writer's buffers; pdfinfo (Poppler) reads what is written.
#include "output/pdfwriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>

#include "support/tempdir.h"

namespace lom {
namespace {

using test::ReadAll;
using test::ShellQuote;
using test::TempDir;

std::string Inflate(const std::string& data) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        char chunk[1 << 14];
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END) << "the stream ends where zlib says";
    EXPECT_EQ(z.avail_in, 0u) << "nothing after the compressed data";
    inflateEnd(&z);
    return out;
}

// The file checked as a reader walks it, from the end: startxref, the table, each object
// where the table says, the stream's length as its object says. Returns the content.
std::string CheckedContent(const std::string& pdf) {
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    const std::size_t start = pdf.rfind("startxref\n");
    EXPECT_NE(start, std::string::npos);
    if (start == std::string::npos) return {};
    const std::size_t table = std::stoul(pdf.substr(start + 10));
    EXPECT_EQ(pdf.compare(table, 5, "xref\n"), 0) << "startxref points at the table";
    std::smatch m;
    const std::string rest = pdf.substr(table);
    EXPECT_TRUE(std::regex_search(rest, m, std::regex("^xref\n0 (\\d+)\n")));
    const int count = std::stoi(m[1]);
    std::map<int, std::size_t> at;
    for (int i = 0; i < count; ++i) {
        const std::string entry = rest.substr(m.length(0) + 20 * static_cast<std::size_t>(i), 20);
        EXPECT_EQ(entry.size(), 20u);
        if (i == 0) {
            EXPECT_EQ(entry, "0000000000 65535 f \n");
            continue;
        }
        EXPECT_TRUE(std::regex_match(entry, std::regex("\\d{10} 00000 n \n"))) << entry;
        at[i] = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(pdf.compare(at[i], std::to_string(i).size() + 7, std::to_string(i) + " 0 obj\n"),
                  0)
            << "object " << i << " at " << at[i];
    }
    EXPECT_NE(rest.find("trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R"),
              std::string::npos);
    // The page's content: the one stream, its length an indirect object.
    const std::size_t dict = pdf.find("<< /Length ");
    if (dict == std::string::npos) return {};
    const int lengthObject = std::stoi(pdf.substr(dict + 11));
    const std::string lengthText = pdf.substr(at[lengthObject]);
    const std::size_t length = std::stoul(lengthText.substr(lengthText.find('\n') + 1));
    const std::size_t begin = pdf.find("stream\n", dict) + 7;
    EXPECT_EQ(pdf.compare(begin + length, 18, "\nendstream\nendobj\n"), 0)
        << "the stream is as long as its length says";
    const std::string stream = pdf.substr(begin, length);
    const bool compressed =
        pdf.substr(dict, pdf.find("stream\n", dict) - dict).find("/FlateDecode") !=
        std::string::npos;
    return compressed ? Inflate(stream) : stream;
}

PointList2 Line(std::initializer_list<Vector2> pts, double width, RgbColor c = RgbColor(Black)) {
    PointList2 l(static_cast<int>(pts.size()), c, width);
    int i = 0;
    for (Vector2 p : pts) l.At(i++) = p;
    return l;
}

DisplayList Sample() {
    DisplayList list;
    list.AddPolyline(Line({{-5, 0}, {5, 0}}, 0.05, RgbColor(Red)));
    list.AddPolyline(Line({{0, -2}, {0, 2}}, 0.0));   // the thinnest line
    list.AddPolyline(Line({{1, 1}, {2, 2}}, 0.002));  // 0.02 mm: thinner than a dot
    list.AddShape(Marker({3, 4}, Square, 1, RgbColor(Blue), RgbColor(0, 255, 0), 0.5));
    list.AddLabel({{-1.5, 2.25}, "G(1)", RgbColor(Black), 0.5});
    return list;
}

TEST(PdfWriter, TheFileIsWhereItsTableSaysCompressedOrNot) {
    for (const bool compress : {false, true}) {
        const std::string pdf = PdfDocument(Sample(), {.compress = compress});
        const std::string content = CheckedContent(pdf);
        // A4 landscape, the font a reader has without a file.
        EXPECT_NE(pdf.find("/MediaBox [0 0 842 595]"), std::string::npos);
        EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold"), std::string::npos);
        EXPECT_EQ(pdf.find("/FontFile"), std::string::npos);
        // Logical units (0.01 mm) to points, world (0, 0) 145 mm from the left and 99 mm
        // from the top, on whole dots of 1/1200 inch as the page always had it.
        EXPECT_EQ(content.rfind("1 J 1 j\n0.028346456693 0 0 0.028346456693 411 314.38 cm\n", 0),
                  0u)
            << content.substr(0, 80);
        // Newest first; a pen thinner than a dot is the thinnest line, as width 0 is, and
        // colour and width are set only when they change.
        EXPECT_NE(content.find("cm\n0 0 0 RG\n0 w\n1000 1000 m\n2000 2000 l\nS\n0 -2000 m\n0 "
                               "2000 l\nS\n1 0 0 RG\n50 w\n-5000 0 m\n5000 0 l\nS\n"),
                  std::string::npos)
            << content;
        // The square's fill (even-odd, no outline), then its outline.
        const std::size_t fill = content.find("0 1 0 rg\n2500 3500 m\n");
        ASSERT_NE(fill, std::string::npos) << content;
        EXPECT_NE(content.find("h f*\n", fill), std::string::npos);
        EXPECT_LT(fill, content.find("0 0 1 RG\n13 w\n2500 3500 m\n"));
        // Centred on its point: 0.5 cm is 236 dots (499.53 logical units) of bold Helvetica,
        // "G(1)" 2 ems wide (778 + 333 + 556 + 333 thousandths), down by 0.35 of its size.
        EXPECT_NE(content.find("0 0 0 rg\nBT /F1 499.53 Tf -1999.53 2075.16 Td (G\\(1\\)) Tj ET\n"),
                  std::string::npos)
            << content;
    }
}

TEST(PdfWriter, WhatLiesBeyondThePageIsCutAway) {
    // A weight near zero sends a point a kilometre away; a fill reaches off the page.
    DisplayList list;
    list.AddPolyline(Line({{0, 0}, {-100000, -50000}, {2, 1}}, 0.05));
    list.AddShape(Marker({15.2, 0}, Square, 1, RgbColor(Blue), RgbColor(Green), 1.0));
    const std::string content = CheckedContent(PdfDocument(list, {.compress = false}));
    const std::regex point("(-?\\d+) (-?\\d+) [ml]\n");
    int points = 0;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), point);
         it != std::sregex_iterator(); ++it) {
        const long x = std::stol((*it)[1]), y = std::stol((*it)[2]);
        // The page is -14500..15205 by -11090..9900 logical units: half the pen and 0.2 mm
        // more are kept.
        EXPECT_GE(x, -14500 - 45);
        EXPECT_LE(x, 15205 + 45);
        EXPECT_GE(y, -11090 - 45);
        EXPECT_LE(y, 9900 + 45);
        ++points;
    }
    EXPECT_GE(points, 10);
    // From the origin to the left edge, and from there back to (2, 1).
    EXPECT_NE(content.find("\n0 0 m\n-14544 -7272 l\nS\n"), std::string::npos) << content;
    EXPECT_NE(content.find(" m\n2000 1000 l\nS\n"), std::string::npos) << content;
}

// 1000 curves of 400 samples.
DisplayList Waves() {
    DisplayList list;
    for (int i = 0; i < 1000; ++i) {
        PointList2 wave(400, RgbColor(0, 0, i % 256), 0.02);
        for (int j = 0; j < 400; ++j)
            wave.At(j) = {-14 + j * 0.07, std::sin(j * 0.1 + i) * 8 + (i % 7) * 0.3};
        list.AddPolyline(wave);
    }
    return list;
}

TEST(PdfWriter, ALargeDrawingStreamsInBoundedPiecesAndPopplerReadsIt) {
    // The file is handed on as it is made, never held whole.
    const DisplayList list = Waves();
    std::string pdf;
    std::size_t largest = 0, pieces = 0;
    ASSERT_TRUE(StreamPdf(list, [&](std::string_view piece) {
        largest = std::max(largest, piece.size());
        ++pieces;
        pdf.append(piece);
        return true;
    }));
    EXPECT_GT(pieces, 10u);
    EXPECT_LE(largest, 2u << 16);
    const std::string content = CheckedContent(pdf);
    EXPECT_GT(content.size(), 3 * pdf.size() / 2) << "compressed";
    std::size_t strokes = 0;
    for (std::size_t at = content.find("S\n"); at != std::string::npos;
         at = content.find("S\n", at + 1))
        ++strokes;
    EXPECT_EQ(strokes, 1000u);

    TempDir dir;
    const std::string path = dir.File("large.pdf");
    const WriteResult r = WritePdf(list, path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ReadAll(path), pdf);
    const std::string log = dir.File("info.log");
    EXPECT_EQ(
        std::system(("pdfinfo " + ShellQuote(path) + " >" + ShellQuote(log) + " 2>&1").c_str()), 0);
    const std::string info = ReadAll(log);
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +842 x 595 pts \\(A4\\)"))) << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
}

TEST(PdfWriter, AFailedWriteEndsTheFileAndIsReported) {
    TempDir dir;
    // After the first piece the disk refuses, nothing more is made or handed on.
    std::size_t handed = 0;
    const DisplayList list = Waves();
    EXPECT_FALSE(StreamPdf(list, [&](std::string_view) { return ++handed < 3; }));
    EXPECT_EQ(handed, 3u);
    const WriteResult r = WritePdf(Sample(), dir.File("no/folder/x.pdf"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no/folder/x.pdf"), std::string::npos) << r.error;
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace lom
