// Encapsulated PostScript for one A4 page: world coordinates in points about the page
// centre, the parts of the drawing outside a world window cut away. The file appears
// only when complete; a file that cannot be written is reported, never left half done.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/atomicfile.h"
#include "geometry/rgbcolor.h"
#include "geometry/vector.h"
#include "output/displaylist.h"
#include "output/replay.h"
#include "output/sheet.h"

namespace lom {

class EpsWriter : public DrawingSink {
  public:
    EpsWriter(double xMin = kSheet.xMin, double xMax = kSheet.xMax, double yMin = kSheet.yMin,
              double yMax = kSheet.yMax);
    EpsWriter(const EpsWriter&) = delete;
    EpsWriter& operator=(const EpsWriter&) = delete;

    void Init(double xMin, double xMax, double yMin, double yMax);

    // Writes the header and prolog; false when the file cannot be created (see Error()).
    // `calls` replace the system's file calls (tests fail them on purpose).
    bool Begin(const std::string& path, FileCalls calls = {});
    // Writes the trailer and puts the file in place. Without an open file it writes
    // nothing and repeats the outcome of the last Begin or End (an error when there was
    // none).
    WriteResult End();
    // The first failure of Begin, a write or End.
    const std::string& Error() const { return error_; }

    void SetStyle(RgbColor color, double width);
    void MoveTo(Vector2 p);
    void LineTo(Vector2 p);
    void EndPath(bool fill);

    // Strictly inside the window: its border is outside.
    bool IsInside(Vector2 p) const { return xMin < p.x && p.x < xMax && yMin < p.y && p.y < yMax; }
    double ToPoints(double length) const { return length * pointsPerUnit; }

    // Nothing at all (no file) for a list without items, reported as success. With a
    // progress (SetProgress) that stops the replay, the file is dropped, an existing one
    // stays as it was, and Cancelled() tells it.
    WriteResult WriteDisplayList(const DisplayList& list, const std::string& path,
                                 FileCalls calls = {});
    void WritePolyline(std::span<const Vector2> points, RgbColor color, double width);
    void WriteFilledPolygon(std::span<const Vector2> points, RgbColor fillColor);
    // Bold Helvetica at the label's size, centred on its point; nothing for a point outside the
    // window.
    void WriteLabel(const LabelItem& label);

    // The replay's calls.
    void Polyline(std::span<const Vector2> points, RgbColor color, double width) override {
        WritePolyline(points, color, width);
    }
    void Fill(std::span<const Vector2> points, RgbColor color) override {
        WriteFilledPolygon(points, color);
    }
    void Label(const LabelItem& label) override { WriteLabel(label); }

    // Told how far WriteDisplayList got (see Replay); false cancels the export.
    void SetProgress(ReplayProgress progress) { progress_ = std::move(progress); }
    // The last WriteDisplayList was cancelled by the progress.
    bool Cancelled() const { return cancelled_; }

    // The %%CreationDate of the next Begin; the local time of Begin when unset.
    void SetCreationTime(const std::tm& time) { creationTime_ = time; }

    double pointsPerUnit = kPointsPerCm;
    double pageWidth = 595.0;
    double pageHeight = 842.0;
    double xMin = kSheet.xMin;
    double xMax = kSheet.xMax;
    double yMin = kSheet.yMin;
    double yMax = kSheet.yMax;
    int open = 0;

  private:
    void Line(std::string_view text);
    void Point(Vector2 p, std::string_view command);
    // Keeps the file buffer small for large drawings.
    void FlushIfLarge();
    // After a failed write nothing more is formatted.
    bool Failed() const { return file_ && !file_->IsOpen(); }

    std::unique_ptr<AtomicFile> file_;
    std::string out_;
    std::string error_;
    WriteResult result_ = WriteResult::Failure("No EPS file was begun");
    std::optional<std::tm> creationTime_;
    ReplayProgress progress_;
    bool cancelled_ = false;
};

}  // namespace lom
