// Lengths and meetings of curves in the editor: Measure (two clicks on a curve, or one and
// Enter for the whole of it), the intersection points of the curves marked on the drawing,
// and Trim (a click deletes the stretch of a curve between two of its intersections, or an
// intersection and an end). The marks are view state: kept until the drawing changes, drawn
// over the picture and on every page and export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/intersect.h"
#include "analysis/measure.h"
#include "output/displaylist.h"
#include "view/viewcore.h"

namespace lom {

class GeometryTools {
  public:
    explicit GeometryTools(ViewCore& core) : core_(core) {}

    // Measure: the first click picks a curve and a parameter on it, the second a parameter
    // on the same curve; the status line tells the length between them. A third starts again.
    void MeasureAt(Vector2 w);
    // Enter after the first click: the whole of that curve.
    bool MeasureWhole();
    void ResetMeasure();

    // Curve > Divide...: marks on the selected curve at equal arc lengths (a dialog asks
    // how many pieces or how long), kept until the drawing changes; Split at the marks cuts
    // the curve there into its pieces as one step.
    void DivideSelected();
    bool HasMarks() const { return Marks() != nullptr; }
    void SplitAtMarks();

    // Curve > Offset...: the offset curves of the selected curve added (kind 8) as one step.
    void OffsetSelected();

    // Curve > Intersections: of the selected curve with the others (and itself), or of
    // every pair when none is selected.
    void FindIntersections();
    // Trim: deletes the clicked stretch as one step.
    void TrimAt(Vector2 w);

    // The intersection points, while the drawing is as they were found for.
    const std::vector<Intersection>* Points() const;
    const Division* Marks() const;
    // What is drawn over the drawing: the divide ticks, the intersection points, and the
    // measured points while Measure runs.
    void Fill(DisplayList& list, double markerSize, bool measuring) const;

  private:
    ViewCore& core_;
    struct MeasureStart {
        int curve = -1;
        double t = 0.0;
        Vector2 point;
        std::uint64_t revision = 0;
    };
    std::optional<MeasureStart> measureFrom_;
    std::optional<Vector2> measureTo_;
    struct Found {
        std::vector<Intersection> points;
        std::uint64_t revision = 0;
    };
    std::optional<Found> found_;
    struct Divided {
        int curve = -1;
        Division division;
        std::uint64_t revision = 0;
    };
    std::optional<Divided> divided_;
    DivideDialogValues divideChoice_;
    OffsetDialogValues offsetChoice_;
};

}  // namespace lom
