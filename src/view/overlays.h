// What is shown about the curves beside the drawing: the curvature comb, the continuity
// marks of the joins, the curvature readout at the mouse, the construction at a parameter,
// the marked parameter, the basis hover and picture, the three parametrizations, and the
// polygon Raise Degree replaced. Overlay on the screen; part of the page when printed or
// exported. What takes long to make is kept in memos until the curves, the selection or a
// setting change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "output/analysispicture.h"
#include "output/displaylist.h"
#include "view/memo.h"
#include "view/modemachine.h"
#include "view/viewcore.h"

namespace lom {

struct CurvatureReadout {
    enum class Kind { NoCurve, Curved, Straight, NoTangent };
    Kind kind = Kind::NoCurve;
    int curve = -1;
    double t = 0.0;
    Vector2 point;
    double radius = 0.0;  // cm, for Curved
};

class Overlays {
  public:
    Overlays(ViewCore& core, ModeMachine& modes) : core_(core), modes_(modes) {}

    void SetShowComb(bool show);
    void SetCombSettings(const CombSettings& settings);
    void SetCombForAll(bool all);
    void SetShowContinuity(bool show);
    void SetShowReadout(bool show);
    void SetReadoutHeld(bool held);
    void SetConstructionAt(std::optional<double> t);
    void SetMarkedParameter(std::optional<double> t);
    void SetHighlightedPoint(int index);
    void SetShowBasis(bool show);
    // View, Compare Parametrizations: off, or on for the selected interpolating curve.
    void ToggleComparison();
    // The polygon Raise Degree replaced, shown until the drawing or the selection change.
    void ShowReplacedPolygon(PointList3 polygon);

    // The mouse moved to device (x, y); `idle` when no mode runs (the basis hover).
    void MouseAt(int deviceX, int deviceY, bool idle);

    bool ReadoutActive() const { return showReadout || readoutHeld_; }
    std::optional<CurvatureReadout> Readout() const;
    std::string ReadoutText() const;
    int HighlightedPoint() const;
    int SelectedPointNear(Vector2 w) const;
    std::optional<double> ShownParameter() const;
    bool ComparisonShown() const;
    const PointList3* ReplacedPolygon() const;

    void AddCombs(DisplayList& list) const;
    // The page's part (true size); the overlay's (screen size): the analysis under the
    // selection, the constructions over it.
    void FillPage(DisplayList& list, double markerSize) const;
    void DrawAnalysis(Surface& s);
    void DrawConstructions(Surface& s);

    bool showComb = false;
    CombSettings combSettings;
    bool combForAll = false;
    bool showContinuity = false;
    bool showReadout = false;
    bool showBasis = false;
    bool compareParametrizations = false;
    std::optional<double> constructionAt;
    std::optional<double> markedAt;

  private:
    void TrackReadout();
    void FillReadout(DisplayList& list, double markerSize) const;
    void FillConstruction(DisplayList& list, double markerSize) const;
    void FillConstructPage(DisplayList& list, double markerSize) const;
    const std::vector<ContinuityMark>& Marks() const;

    ViewCore& core_;
    ModeMachine& modes_;
    bool readoutHeld_ = false;
    // The last mouse position in device pixels, and in the world where the readout looks.
    std::optional<std::pair<int, int>> lastMouseDevice_;
    std::optional<Vector2> readoutAt_;
    int pointCurve_ = -1;  // the curve of the highlighted point
    int pointIndex_ = -1;
    struct OldPolygon {
        PointList3 points;
        int curve = -1;
        std::uint64_t change = 0;
        std::uint64_t selectionEpoch = 0;
    };
    std::optional<OldPolygon> oldPolygon_;
    // Keyed by the change count, the selection and the drag (Escape puts a dragged curve
    // back without a change of the count); the combs by their settings as well.
    using ShownKey = std::tuple<std::uint64_t, int, int>;
    Memo<std::tuple<std::uint64_t, int, int, int, std::optional<double>, bool>, DisplayList> combs_;
    Memo<ShownKey, std::vector<ContinuityMark>> marks_;
    // The drawing as a drag shows it, copied at the drag's first look and then kept by
    // replacing the dragged curve only.
    mutable std::vector<Curve> dragShown_;
    mutable std::uint64_t dragShownRevision_ = 0;
    Memo<ShownKey, DisplayList> comparison_;
};

}  // namespace lom
