// The editor's controller: owns the drawing, its history and all interaction state,
// receives commands by number, keys, and mouse events in device pixels, and talks to the
// platform only through Host and Surface.
//
// The screen is two layers: the picture (OnDraw: the grid and every curve in its own
// colours, without the one a drag holds) that the host caches and renders again when told
// to, and the overlay (OnDrawOverlay) that the host draws over it on every frame: the live
// curve of point entry with its rubber band, the dragged curve, highlights and markers.
// Feedback colours are passed to drawing and never written into a curve.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "output/analysispicture.h"
#include "output/displaylist.h"
#include "output/viewport.h"
#include "view/history.h"
#include "view/host.h"
#include "view/pickindex.h"

namespace lom {

// Keys the view reacts to; the shell maps its own key codes onto these.
enum class ViewKey { Escape, Enter, Backspace, NextCurve, PreviousCurve };

// The mouse cursor the shell should show over the drawing area.
enum class ViewCursor { Arrow, Cross, PointingHand, Dragging };

class CLomView {
  public:
    explicit CLomView(Host& host);
    ~CLomView();
    CLomView(const CLomView&) = delete;
    CLomView& operator=(const CLomView&) = delete;

    // Every command the view handles (see view/commands.h); any other number is ignored
    // and false is returned.
    bool OnCommand(int command);
    // Check mark of a command's menu item: the toggles, and the command whose mode runs.
    bool IsCommandChecked(int command) const;
    // False for Undo and Redo when there is nothing to undo or redo.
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
    // OnPrepareDC and then OnDraw on the same surface; on screen it draws the overlay
    // over the picture with OnDrawOverlay on every frame.
    void OnPrepareDC(Surface& surface);
    void OnDraw(Surface& surface);
    void OnDrawOverlay(Surface& surface);
    void OnBeginPrinting();
    void OnEndPrinting();
    // Around the hooks of a page, printed or previewed: markers and grid at true size,
    // whatever the window's zoom.
    void OnBeginPage();
    void OnEndPage();
    // Ends a running drag as its release would (printing does it first).
    void FinishDrag();

    // Opens a drawing by path (a file named on the command line), with Open's messages.
    bool OpenDrawingPath(const std::string& path);
    // Asks whether to save unsaved changes; false when the user cancels (keep running).
    bool QueryClose();
    bool IsModified() const;

    const std::vector<Curve>& Curves() const;
    const std::string& FileName() const;
    const History& GetHistory() const { return history; }
    std::string UndoName() const { return history.UndoName(); }
    std::string RedoName() const { return history.RedoName(); }

    // Read-only views of the interaction state, for the shell's status and for tests.
    int Mode() const { return mode; }
    int CurrentDragKind() const { return dragKind; }
    int ContinuationStep() const { return continuationStep; }
    bool AskFileName() const { return askFileName; }
    bool HoldsSurface() const { return clientSurface != nullptr; }
    // The command whose mode runs (0 when idle); a drag counts as its command.
    int ActiveCommand() const;
    bool InPointEntry() const { return mode > 0; }
    // What the last event has to tell the user ("" for nothing).
    const std::string& StatusMessage() const { return statusMessage; }
    ViewCursor Cursor() const { return cursor; }

    // The selection: the curve a left click picked when no command ran, or Tab stepped
    // to (-1 for none). It belongs to the window, not to the drawing or its history.
    int Selection() const { return selected; }
    void Select(int index);
    // The selected curve as the screen shows it (where a drag has it); null for none.
    const Curve* SelectedCurve() const;
    // Grows with every change of the drawing and every step of a drag, so that a watcher
    // of the selected curve knows when to look again.
    std::uint64_t ChangeCount() const { return revision + dragSteps; }

    // Replaces curve `index` with `curve` as one step of the history; "" when done, else
    // why not (the drawing stays as it was).
    std::string ReplaceCurveData(int index, const Curve& curve);
    // Adds a point during point entry exactly at `w`, without snapping; false when no
    // point entry runs.
    bool AddTypedPoint(Vector2 w);

    // Picking, in world coordinates: the curves (or control points) within the pick
    // radius of p, nearest first; ties keep the drawing's order.
    struct ControlPointPick {
        int curve = -1;
        int point = -1;
    };
    std::vector<int> CurvesNear(Vector2 p) const;
    std::vector<ControlPointPick> ControlPointsNear(Vector2 p) const;
    // The nearest of them; -1 (or curve -1) when nothing lies within the radius.
    int FindNearestCurve(Vector2 p) const;
    ControlPointPick FindNearestControlPoint(Vector2 p) const;
    // 3 mm on the screen, in world units.
    double PickRadius() const;
    // What screen sizes (markers, grid lines) are scaled by: 1 at 100 % and on paper,
    // 1 / zoom on the screen.
    double ScreenScale() const;

    // Drawing helpers of the hooks and the operations.
    void PrepareSurface(Surface& surface) const;
    void DrawControlPolygon(Surface& surface, const Curve& curve);
    // The control polygon and markers of a free list of points, in the list's colour.
    void DrawPointsPolygon(Surface& surface, const PointList3& points, CurveKind kind,
                           CurveShape shape);
    void DrawGrid(Surface& surface);
    // Every curve with its control polygon and markers (true size unless told otherwise);
    // leaves the interaction state alone.
    void FillDisplayList(DisplayList& list, double markerSize = Marker::kSize) const;

    // What is shown about the curves (lomview_analysis.cpp): the curvature comb of the
    // selected curve, or of every curve when none is selected; the construction of the
    // selected curve at a parameter; a marker at a parameter of it. Overlay on screen, and
    // drawn into pages and exports as it is shown.
    bool ShowComb() const { return showComb; }
    void SetShowComb(bool show);
    void SetConstructionAt(std::optional<double> t);
    std::optional<double> ConstructionAt() const { return constructionAt; }
    void SetMarkedParameter(std::optional<double> t);
    std::optional<double> MarkedParameter() const { return markedAt; }
    void FillAnalysisList(DisplayList& list, double markerSize = Marker::kSize) const;
    void AddCombs(DisplayList& list) const;
    // The comb's teeth and scale, and whether every curve has its comb even while one is
    // selected (else the selected curve only).
    const CombSettings& GetCombSettings() const { return combSettings; }
    void SetCombSettings(const CombSettings& settings);
    bool CombForAll() const { return combForAll; }
    void SetCombForAll(bool all);
    // The grade (G0, G1, G2) of every join of two curves as a label beside it.
    bool ShowContinuity() const { return showContinuity; }
    void SetShowContinuity(bool show);
    // The curvature readout: the parameter and radius of curvature at the curve point
    // nearest the mouse (on the selected curve, else on the curve within the pick radius),
    // with its osculating circle, while the toggle is on or the shell's key is held.
    bool ShowReadout() const { return showReadout; }
    void SetShowReadout(bool show);
    void SetReadoutHeld(bool held);
    bool ReadoutActive() const { return showReadout || readoutHeld; }
    struct CurvatureReadout {
        enum class Kind { NoCurve, Curved, Straight, NoTangent };
        Kind kind = Kind::NoCurve;
        int curve = -1;
        double t = 0.0;
        Vector2 point;
        double radius = 0.0;  // cm, for Curved
    };
    // Empty while the readout is off or the mouse has not been seen.
    std::optional<CurvatureReadout> Readout() const;
    // The readout for the status bar ("" while there is none).
    std::string ReadoutText() const;
    // The file calls of the SVG, PDF and PNG exports (tests fail them on purpose).
    void SetExportFileCalls(FileCalls calls) { exportCalls = std::move(calls); }

    // Constructions beside the drawing (lomview_construct.cpp). The control point of the
    // selected curve whose blending function is pointed at (-1 for none): the overlay marks
    // it; a mouse over a point of the selected curve sets it while the basis is shown.
    void SetHighlightedPoint(int index);
    int HighlightedPoint() const;
    // The selected curve's control point within the pick radius of w, nearest first; -1.
    int SelectedPointNear(Vector2 w) const;
    // The basis picture of the selected curve on pages and in exports (the shell's dock
    // shows it on the screen).
    void SetShowBasis(bool show);
    bool ShowBasis() const { return showBasis; }
    // The parameter the basis and the construction are shown at: the split mode's, else the
    // construction's.
    std::optional<double> ShownParameter() const;
    // View, Compare Parametrizations: on, and drawn while an interpolation or Roeschel curve
    // is selected.
    bool CompareParametrizations() const { return compareParametrizations; }
    bool ComparisonShown() const;
    // Split at t by click: the mode runs, and the parameter it would split at now.
    bool InSplitMode() const { return mode == SplitAtClick; }
    double SplitParameter() const { return splitAt; }
    // Asks for t with the parameter dialog and splits there (a right click in the mode).
    void AskSplitParameter();
    // The polygon Raise Degree replaced, while it is shown (until the next change of the
    // drawing or the selection); null otherwise.
    const PointList3* ReplacedPolygon() const;

  private:
    enum InteractionMode : int {
        Idle = 0,
        PickForSettings = -1,
        DragPoint = -2,
        DragCurve = -3,
        ChangeWeight = -4,
        DuplicateCurve = -5,
        ContinueBezier = -6,
        DeleteCurve = -7,
        SplitAtClick = -8,
    };
    enum DragKind : int { NoDrag = 0, PointDrag = 1, CurveDrag = 2 };

    // What the overlay shows of a picked curve or point while a question or dialog is up.
    struct Highlight {
        int curve = -1;                // drawn in yellow
        std::vector<Vector2> markers;  // red on yellow
        std::vector<Vector2> leg;      // the computed leg of a continuation, yellow
    };

    // The world <-> device mapping of the drawing area, in one place.
    Vector2 DeviceToWorld(int deviceX, int deviceY);

    void AcquireSurface();
    void ReleaseSurface();
    // The operation surface; acquired on demand when an earlier operation let it go.
    Surface& Client();
    void Refresh();
    // The picture changed (the drawing did); the overlay changed; the state the shell
    // shows (mode, status, cursor, title, undo items) changed.
    void PictureChanged();
    void OverlayChanged();
    void StateChanged();

    void OnNewCurve(CurveKind kind);
    // The kind entered by clicks in the current mode (a mode above Idle is a kind).
    CurveKind InputKind() const { return static_cast<CurveKind>(mode); }
    void StartEditing(int command, int editMode);
    void RepeatLastCommand();
    void OnControlPolygons();
    void OnGrid();
    void OnNewDrawing();
    void OnUndo();
    void OnRedo();
    void AddInputPointAt(Vector2 w);
    void AppendInputPoint(Vector2 w);
    void FinishInput();
    void CancelMode();
    void RebuildLiveCurve();

    void SnapToGrid(Vector2& p) const;
    // The next of the candidates at p: a second click at the same place picks the next one.
    int CycleCurvePick(Vector2 p);
    ControlPointPick CycleControlPointPick(Vector2 p);
    void ReportMiss(bool points);
    void PickSettingsAt(Vector2 w);
    void StartPointDragAt(Vector2 w);
    void StartCurveDragAt(Vector2 w);
    void BeginDrag(int curveIndex, int kindOfDrag);
    void DragTo(Vector2 w);
    void EndDrag();
    void CancelDrag();
    // A command or press that arrives while a drag runs ends the drag first, as its
    // release would.
    void EndRunningDrag();
    void ChangeWeightAt(Vector2 w);
    void DuplicateCurveAt(Vector2 w);
    void DeleteCurveAt(Vector2 w);
    void ContinueBezierAt(Vector2 w);
    void CompleteContinuationIfDone();
    void EndContinuation();
    void ReplaceDrawing(std::vector<Curve> drawing);

    // Selection and the clipboard (lomview_data.cpp).
    void SelectAt(Vector2 w);
    bool StepSelection(int step);
    // Keeps the selection on its curve while Undo or Redo of `step` inserts and erases.
    void FollowSelection(const HistoryStep& step, bool undone);
    void DrawSelection(Surface& s);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDeleteSelection();
    // Removes the selected curve as one step named `stepName`.
    void RemoveSelected(const std::string& stepName);
    void UpdateCursorAt(Vector2 w);

    // The Curve menu (lomview_convert.cpp).
    static bool IsConvertCommand(int command);
    void OnConvert(int command);
    // Puts `made` (at least one curve) in place of the selected curve as one step named
    // `stepName`, unless the drawing would exceed its limits.
    void ReplaceSelectedBy(std::vector<Curve> made, const std::string& stepName);

    // Constructions (lomview_construct.cpp).
    void OnCompareParametrizations();
    void StartSplitMode();
    void SplitMoveTo(Vector2 w);
    void SplitClickAt(Vector2 w);
    // Splits the selected curve at t and ends the mode; a refusal says why and keeps it.
    void SplitSelectedAt(double t);
    // The mouse over the drawing when no command runs: the basis hover.
    void HoverAt(Vector2 w);
    // The page's part: the comparison with its swatches, the replaced polygon, the basis
    // picture. The overlay's: the comparison, the replaced polygon, the highlighted point.
    void FillConstructPage(DisplayList& list, double markerSize) const;
    void DrawConstructOverlay(Surface& s);
    // Commands that leave the split mode running: they change neither the curves nor the
    // selection.
    static bool KeepsSplitMode(int command);

    // File > Import... and Export as DXF... (lomview_interchange.cpp).
    static bool IsInterchangeCommand(int command);
    void OnInterchange(int command);
    // Adds the curves of an SVG or DXF file as one step; false when nothing came in.
    bool ImportDrawing();
    bool ExportDxf();

    // Records a step and tells the shell; the drawing has already changed.
    void Record(HistoryStep step);
    void AppendCurve(Curve curve, const std::string& stepName);
    void DrawCurveIn(Surface& s, const Curve& curve, RgbColor color, bool withPolygon);
    void DrawMarkerAt(Surface& s, Vector2 at, RgbColor outline, RgbColor fill);

    void OnSave(bool askForName);
    bool SaveDrawing();
    bool OpenDrawing();
    bool ExportEps();
    // The View menu's curvature commands (lomview_analysis.cpp) and File > Export as SVG, PDF,
    // PNG (lomview_export.cpp): the drawing as the page shows it.
    static bool IsAnalysisCommand(int command);
    void OnAnalysisCommand(int command);
    bool ExportPicture(int command);
    // The file an export writes: none when there are no curves (the user is told) or the
    // dialog is cancelled.
    std::optional<std::string> ChooseExportFile(const FileDialogSpec& dialog);
    // What every export tells the host of its progress: at most every few milliseconds (and
    // always 0 and 1); `cancelled` is set once the user cancels.
    ReplayProgress ExportProgress(bool& cancelled);
    // The end of an export: the cancel in the status bar, or the failure in a message.
    bool FinishExport(const WriteResult& result, bool cancelled);
    // The combs, the construction, the readout and the continuity marks over the picture.
    void DrawAnalysisOverlay(Surface& s);
    // True when the drawing may be replaced: nothing unsaved, or the user saved it or
    // chose to discard it.
    bool ConfirmDiscard();
    bool LoadDrawing(const std::string& path);

    Host& host_;

    std::unique_ptr<Surface> clientSurface;
    Viewport viewport;
    std::vector<Curve> curves;
    History history;
    int mode = Idle;
    int lastCommand = 0;
    int dragKind = NoDrag;
    int pickedIndex = 0;
    Vector2 dragAnchor;
    // Index into `curves` of the curve the running operation works on, -1 for none.
    int currentCurve = -1;
    PointList3 inputPoints{0, RgbColor(Black), 0.05};
    int lastInputIndex = -1;
    // The curve of the points entered so far (from the second point on) and the mouse.
    std::optional<Curve> liveCurve;
    std::optional<Vector2> mouseWorld;
    int continuationStep = 0;
    bool showPolygons = true;
    bool showGrid = false;
    bool showComb = false;
    std::optional<double> constructionAt;
    std::optional<double> markedAt;
    // The overlay's combs as of the change count and selection they were made for: the
    // overlay is drawn on every frame, the combs change only with the curves.
    struct CombCache {
        DisplayList list;
        std::uint64_t change = 0;
        int selection = -2;
        // Escape puts a dragged curve back without a change of the count.
        int dragKind = 0;
        bool valid = false;
    };
    mutable CombCache combCache;
    CombSettings combSettings;
    bool combForAll = false;
    bool showContinuity = false;
    // The joins' marks as of the change count and drag they were found for.
    struct MarkCache {
        std::vector<ContinuityMark> marks;
        std::uint64_t change = 0;
        int dragKind = 0;
        bool valid = false;
    };
    mutable MarkCache markCache;
    const std::vector<ContinuityMark>& CachedMarks() const;
    bool showReadout = false;
    bool readoutHeld = false;
    // The last mouse position in device pixels, and in the world where the readout looks.
    std::optional<std::pair<int, int>> lastMouseDevice;
    std::optional<Vector2> readoutAt;
    void TrackReadout();
    // The curve as shown: where a drag has it.
    const Curve& ShownCurve(int index) const;
    void FillReadout(DisplayList& list, double markerSize) const;
    FileCalls exportCalls;
    // The comb cache, made anew where the drawing or the selection changed.
    const DisplayList& CachedCombs() const;
    // The construction and the marker of the selected curve.
    void FillConstruction(DisplayList& list, double markerSize) const;
    int pointCurve = -1;  // the curve of the highlighted point
    int pointIndex = -1;
    bool showBasis = false;
    bool compareParametrizations = false;
    double splitAt = 0.5;
    struct OldPolygon {
        PointList3 points;
        int curve = -1;
        std::uint64_t change = 0;
        bool valid = false;
    } oldPolygon;
    // The comparison's three curves for the change count and selection they were made for.
    struct ComparisonCache {
        DisplayList list;
        std::uint64_t change = 0;
        int selection = -2;
        bool valid = false;
    };
    mutable ComparisonCache comparisonCache;
    bool printing = false;
    bool onPage = false;
    double gridSpacing = 0.5;
    // The drag: the curve as it was (put back by Escape) and as it follows the mouse.
    std::optional<Curve> dragOriginal;
    std::optional<Curve> dragLive;
    Highlight highlight;
    // The last pick, so that a click at the same place picks the next candidate.
    struct LastPick {
        Vector2 at;
        std::uint64_t revision = 0;
        int rank = -1;
        bool points = false;
    } lastPick;
    std::uint64_t revision = 1;  // bumped by every change of the drawing
    // The pick grid of the drawing at `pickIndexRevision`, rebuilt by the first pick after a
    // change.
    mutable PickIndex pickIndex;
    mutable std::uint64_t pickIndexRevision = 0;
    mutable std::size_t pickIndexCount = 0;
    std::uint64_t dragSteps = 0;
    int selected = -1;
    std::string statusMessage;
    ViewCursor cursor = ViewCursor::Arrow;
    bool askFileName = true;
    std::string fileName;
    FileDialogSpec saveDialog;
};

}  // namespace lom
