// The editor's controller: receives commands by number (view/commandtable), keys, and mouse
// events in device pixels, and talks to the platform only through Host and Surface. It owns
// the parts and routes to them: ViewCore (the drawing and its one edit path, the selection,
// picking, the mapping), ModeMachine (entry, picks, drags, continuation, split), Overlays
// (analysis and constructions), and the File, Edit and Curve actions.
//
// The screen is two layers: the picture (OnDraw: the grid and every curve in its own
// colours, without the one a drag holds) that the host caches and renders again when told
// to, and the overlay (OnDrawOverlay) that the host draws over it on every frame: the live
// curve of point entry with its rubber band, the dragged curve, highlights and markers.
// Feedback colours are passed to drawing and never written into a curve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/commandtable.h"
#include "view/fileactions.h"
#include "view/knotmode.h"
#include "view/modemachine.h"
#include "view/overlays.h"
#include "view/viewcore.h"

namespace lom {

class CLomView {
  public:
    explicit CLomView(Host& host);
    CLomView(const CLomView&) = delete;
    CLomView& operator=(const CLomView&) = delete;

    // A command of the table; any other number is ignored and false is returned.
    bool OnCommand(int command);
    // Check mark of a command's menu item: the toggles, and the command whose mode runs.
    bool IsCommandChecked(int command) const;
    // False for Undo, Redo, Cut, Copy and Delete when they have nothing to work on.
    bool IsCommandEnabled(int command) const;

    void OnLeftButtonDown(int deviceX, int deviceY);
    void OnRightButtonDown(int deviceX, int deviceY);
    void OnMouseMove(int deviceX, int deviceY);
    void OnLeftButtonUp(int deviceX, int deviceY);
    // Escape cancels point entry, a pick mode or a running drag, or else clears the
    // selection; Enter finishes point entry; Backspace takes back the last entered point;
    // NextCurve and PreviousCurve (Tab, Shift+Tab) step the selection through the curves
    // when no command runs. False when the key did nothing.
    bool OnKey(ViewKey key);

    // Paint and print hooks: for every picture, page and preview page the host calls
    // OnPrepareDC and then OnDraw on the same surface; on screen it draws the overlay over
    // the picture on every frame. Pages show markers and grid at true size.
    void OnPrepareDC(Surface& surface);
    void OnDraw(Surface& surface);
    void OnDrawOverlay(Surface& surface);
    void OnBeginPrinting();
    void OnEndPrinting() { core_.printing = false; }
    void OnBeginPage() { core_.onPage = true; }
    void OnEndPage() { core_.onPage = false; }
    // Ends a running drag as its release would (printing does it first).
    void FinishDrag() { modes_.EndRunningDrag(); }

    // Opens a drawing by path (a file named on the command line), with Open's messages.
    bool OpenDrawingPath(const std::string& path);
    // Asks whether to save unsaved changes; false when the user cancels (keep running).
    bool QueryClose();
    bool IsModified() const { return core_.drawing.IsModified(); }
    const std::vector<Curve>& Curves() const { return core_.Curves(); }
    const std::string& FileName() const { return file_.name; }
    const History& GetHistory() const { return core_.drawing.GetHistory(); }
    std::string UndoName() const { return GetHistory().UndoName(); }
    std::string RedoName() const { return GetHistory().RedoName(); }

    // The interaction state, for the shell's status and for tests.
    int Mode() const { return modes_.CurrentMode(); }
    int CurrentDragKind() const { return core_.dragKind; }
    int ContinuationStep() const { return modes_.ContinuationStep(); }
    bool AskFileName() const { return file_.askName; }
    bool HoldsSurface() const { return core_.surface != nullptr; }
    // The command whose mode runs (0 when idle); a drag counts as its command.
    int ActiveCommand() const { return modes_.ActiveCommand(); }
    bool InPointEntry() const { return Mode() > 0; }
    // What the last event has to tell the user ("" for nothing).
    const std::string& StatusMessage() const { return core_.statusMessage; }
    ViewCursor Cursor() const { return core_.cursor; }

    // The selection: the curve a left click picked when no command ran, or Tab stepped to
    // (-1 for none); the window's, not the drawing's. SelectedCurve is where a drag has it.
    int Selection() const { return core_.selection.selected; }
    void Select(int index) { core_.Select(index); }
    const Curve* SelectedCurve() const { return core_.SelectedCurve(); }
    // Grows with every change of the drawing and every step of a drag.
    std::uint64_t ChangeCount() const { return core_.ChangeCount(); }

    // Replaces curve `index` with `curve` as one step; "" when done, else why not.
    std::string ReplaceCurveData(int index, const Curve& curve);
    // Adds a point during point entry exactly at `w`, without snapping; false when no point
    // entry runs.
    bool AddTypedPoint(Vector2 w);

    // Picking in world coordinates, within the pick radius (3 mm on the screen), nearest
    // first; -1 (or curve -1) when nothing lies within it.
    using ControlPointPick = lom::ControlPointPick;
    std::vector<int> CurvesNear(Vector2 p) const { return core_.CurvesNear(p); }
    std::vector<ControlPointPick> ControlPointsNear(Vector2 p) const;
    int FindNearestCurve(Vector2 p) const;
    ControlPointPick FindNearestControlPoint(Vector2 p) const;
    double PickRadius() const { return core_.PickRadius(); }
    // 1 at 100 % and on paper, 1 / zoom on the screen.
    double ScreenScale() const { return core_.ScreenScale(); }

    // Drawing helpers of the hooks and the operations.
    void PrepareSurface(Surface& surface) const { ::lom::PrepareSurface(surface); }
    void DrawControlPolygon(Surface& surface, const Curve& curve);
    void DrawPointsPolygon(Surface& surface, const PointList3& points, CurveKind kind,
                           CurveShape shape);
    void DrawGrid(Surface& surface);
    // Every curve with its control polygon and markers; leaves the interaction alone.
    void FillDisplayList(DisplayList& list, double markerSize = Marker::kSize) const;

    // What is shown about the curves (view/overlays.h), on pages and exports as shown.
    bool ShowComb() const { return overlays_.showComb; }
    void SetShowComb(bool show) { overlays_.SetShowComb(show); }
    void SetConstructionAt(std::optional<double> t) { overlays_.SetConstructionAt(t); }
    std::optional<double> ConstructionAt() const { return overlays_.constructionAt; }
    void SetMarkedParameter(std::optional<double> t) { overlays_.SetMarkedParameter(t); }
    std::optional<double> MarkedParameter() const { return overlays_.markedAt; }
    void FillAnalysisList(DisplayList& list, double markerSize = Marker::kSize) const;
    void AddCombs(DisplayList& list) const { overlays_.AddCombs(list); }
    const CombSettings& GetCombSettings() const { return overlays_.combSettings; }
    void SetCombSettings(const CombSettings& settings) { overlays_.SetCombSettings(settings); }
    bool CombForAll() const { return overlays_.combForAll; }
    void SetCombForAll(bool all) { overlays_.SetCombForAll(all); }
    bool ShowContinuity() const { return overlays_.showContinuity; }
    void SetShowContinuity(bool show) { overlays_.SetShowContinuity(show); }
    bool ShowReadout() const { return overlays_.showReadout; }
    void SetShowReadout(bool show) { overlays_.SetShowReadout(show); }
    void SetReadoutHeld(bool held) { overlays_.SetReadoutHeld(held); }
    bool ReadoutActive() const { return overlays_.ReadoutActive(); }
    using CurvatureReadout = lom::CurvatureReadout;
    std::optional<CurvatureReadout> Readout() const { return overlays_.Readout(); }
    std::string ReadoutText() const { return overlays_.ReadoutText(); }
    // The file calls of the exports (tests fail them on purpose).
    void SetExportFileCalls(FileCalls calls) { exportCalls_ = std::move(calls); }

    // Constructions beside the drawing: the highlighted control point of the basis, the
    // basis picture on pages, the comparison of parametrizations, the split by click, the
    // polygon Raise Degree replaced.
    void SetHighlightedPoint(int index) { overlays_.SetHighlightedPoint(index); }
    int HighlightedPoint() const { return overlays_.HighlightedPoint(); }
    int SelectedPointNear(Vector2 w) const { return overlays_.SelectedPointNear(w); }
    void SetShowBasis(bool show) { overlays_.SetShowBasis(show); }
    bool ShowBasis() const { return overlays_.showBasis; }
    std::optional<double> ShownParameter() const { return overlays_.ShownParameter(); }
    bool CompareParametrizations() const { return overlays_.compareParametrizations; }
    bool ComparisonShown() const { return overlays_.ComparisonShown(); }
    bool InSplitMode() const { return modes_.InSplitMode(); }
    double SplitParameter() const { return modes_.SplitParameter(); }
    void AskSplitParameter() { modes_.AskSplitParameter(); }
    const PointList3* ReplacedPolygon() const { return overlays_.ReplacedPolygon(); }

    // The knots of the selected NURBS curve (view/knotmode.h): the Insert Knot mode's t and
    // the step it would make (for the construction dock), and Remove Knot of a knot picked
    // in the data panel, with the tolerance dialog.
    bool InInsertKnotMode() const { return modes_.InInsertKnotMode(); }
    double KnotParameter() const { return modes_.KnotParameter(); }
    void InsertKnotNow() {
        modes_.InsertKnotNow();
        StateChanged();
    }
    std::optional<KnotInsertion> PendingKnotInsertion() const {
        return ::lom::PendingKnotInsertion(core_, modes_);
    }
    void RemoveKnot(double t) {
        modes_.RemoveKnotOfSelected(t);
        StateChanged();
    }

  private:
    ViewParts Parts();
    void DrawSelection(Surface& s);
    bool StepSelection(int step);
    // Tells the host the state changed, and the mode when it did.
    void StateChanged();
    void ModeMayHaveChanged();

    ViewCore core_;
    ModeMachine modes_{core_};
    Overlays overlays_{core_, modes_};
    DrawingFile file_;
    FileCalls exportCalls_;
    int shownMode_ = 0;
    int shownDrag_ = 0;
};

}  // namespace lom
