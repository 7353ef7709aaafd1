// CLomView: construction, command dispatch, the mode state machine with point input and
// its keys, the toggles, the operation surface, and the paint hooks of both layers.
#include "view/lomview.h"

#include <algorithm>
#include <cmath>

#include "geometry/linesegment.h"
#include "output/drawingpicture.h"
#include "view/commands.h"

namespace lom {

namespace {

// Stands in when a host cannot supply a surface, so that mapping never goes through a
// null pointer.
class NullSurface : public Surface {
  public:
    void SetMappingMode(int) override {}
    DeviceSize LogicalToDeviceSize(int, int) const override { return {}; }
    void SetViewportOrigin(int, int) override {}
    // Passes device coordinates through unchanged, so a click still maps to a finite point when
    // there is no real surface.
    LogicalPoint DeviceToLogical(int x, int y) const override { return {x, y}; }
    void MoveTo(LogicalPoint) override {}
    void LineTo(LogicalPoint) override {}
    void SelectPen(RgbColor, int) override {}
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>&, RgbColor) override {}
};

// Sample count of the curve shown during input. FinishInput puts that same curve into the drawing,
// so new curves keep this count.
constexpr int kInputSamples = 401;
const RgbColor kRubberBand(128, 128, 128);

// Names the undo step of a finished input. OnCommand starts input for four kinds, so the default
// case stands for Roeschel.
const char* NewCurveStepName(CurveKind kind) {
    switch (kind) {
        case CurveKind::Interpolation:
            return "New interpolation curve";
        case CurveKind::Bezier:
            return "New Bezier curve";
        case CurveKind::BSpline:
            return "New B-spline curve";
        default:
            return "New Roeschel curve";
    }
}

}  // namespace

// The save dialog lives as long as the view, so that it proposes the name chosen last.
CLomView::CLomView(Host& host)
    : host_(host), saveDialog{"lom", "drawing", "Lom Files (*.lom)|*.lom||", "Save", 6} {
    // Makes the empty drawing the saved state and starts the history's first session.
    history.Clear();
}

CLomView::~CLomView() = default;

const std::vector<Curve>& CLomView::Curves() const {
    return curves;
}

const std::string& CLomView::FileName() const {
    return fileName;
}

bool CLomView::IsModified() const {
    return history.IsModified();
}

// The first switch only decides whether the command belongs to the view: an unknown one returns
// false before a drag, the mode or the status message is touched. The second switch does the work.
// A new command needs a case in both, unless one of the three Is...Command tests accepts it;
// without the first case it is refused, and without the second it falls through to OnConvert.
bool CLomView::OnCommand(int command) {
    switch (command) {
        case cmd::kNewInterpolation:
        case cmd::kNewBezier:
        case cmd::kNewBSpline:
        case cmd::kNewRoeschel:
        case cmd::kSettings:
        case cmd::kDragPoint:
        case cmd::kDragCurve:
        case cmd::kChangeWeight:
        case cmd::kDuplicateCurve:
        case cmd::kContinueBezier:
        case cmd::kDeleteCurve:
        case cmd::kRefresh:
        case cmd::kControlPolygons:
        case cmd::kGrid:
        case cmd::kCurvatureComb:
        case cmd::kCompareParametrizations:
        case cmd::kFileNew:
        case cmd::kFileOpen:
        case cmd::kFileSave:
        case cmd::kSaveAs:
        case cmd::kExportEps:
        case cmd::kEditUndo:
        case cmd::kEditRedo:
        case cmd::kEditCut:
        case cmd::kEditCopy:
        case cmd::kEditPaste:
        case cmd::kEditClear:
            break;
        default:
            if (!IsConvertCommand(command) && !IsAnalysisCommand(command) &&
                !IsInterchangeCommand(command))
                return false;
            break;
    }
    // The drag refers to its curve by index (currentCurve), and commands such as Undo or Delete
    // can shift the slots, so it has to end first.
    EndRunningDrag();
    if (mode == SplitAtClick && !KeepsSplitMode(command)) CancelMode();
    // Cleared before the dispatch, so that a message the handler sets survives until the host is
    // told of the new state below.
    statusMessage.clear();
    switch (command) {
        case cmd::kNewInterpolation:
            OnNewCurve(CurveKind::Interpolation);
            break;
        case cmd::kNewBezier:
            OnNewCurve(CurveKind::Bezier);
            break;
        case cmd::kNewBSpline:
            OnNewCurve(CurveKind::BSpline);
            break;
        case cmd::kNewRoeschel:
            OnNewCurve(CurveKind::Roeschel);
            break;
        case cmd::kSettings:
            StartEditing(command, PickForSettings);
            break;
        case cmd::kDragPoint:
            StartEditing(command, DragPoint);
            break;
        case cmd::kDragCurve:
            StartEditing(command, DragCurve);
            break;
        case cmd::kChangeWeight:
            StartEditing(command, ChangeWeight);
            break;
        case cmd::kDuplicateCurve:
            StartEditing(command, DuplicateCurve);
            break;
        case cmd::kContinueBezier:
            StartEditing(command, ContinueBezier);
            break;
        case cmd::kDeleteCurve:
            StartEditing(command, DeleteCurve);
            break;
        case cmd::kRefresh:
            Refresh();
            break;
        case cmd::kControlPolygons:
            OnControlPolygons();
            break;
        case cmd::kGrid:
            OnGrid();
            break;
        case cmd::kCurvatureComb:
            SetShowComb(!showComb);
            break;
        case cmd::kCompareParametrizations:
            OnCompareParametrizations();
            break;
        case cmd::kFileNew:
            OnNewDrawing();
            break;
        case cmd::kFileOpen:
            OpenDrawing();
            break;
        case cmd::kFileSave:
            OnSave(false);
            break;
        case cmd::kSaveAs:
            OnSave(true);
            break;
        case cmd::kExportEps:
            ExportEps();
            break;
        case cmd::kEditUndo:
            OnUndo();
            break;
        case cmd::kEditRedo:
            OnRedo();
            break;
        case cmd::kEditCut:
            OnCut();
            break;
        case cmd::kEditCopy:
            OnCopy();
            break;
        case cmd::kEditPaste:
            OnPaste();
            break;
        case cmd::kEditClear:
            OnDeleteSelection();
            break;
        default:
            if (IsAnalysisCommand(command))
                OnAnalysisCommand(command);
            else if (IsInterchangeCommand(command))
                OnInterchange(command);
            else
                OnConvert(command);
            break;
    }
    StateChanged();
    return true;
}

// Toggles report their own flag; other commands are checked while their mode or drag is active.
// ActiveCommand() returns 0 when idle, so 0 is excluded, or it would show as checked.
bool CLomView::IsCommandChecked(int command) const {
    if (command == cmd::kControlPolygons) return showPolygons;
    if (command == cmd::kGrid) return showGrid;
    if (command == cmd::kCurvatureComb) return showComb;
    if (command == cmd::kCompareParametrizations) return compareParametrizations;
    if (command == cmd::kContinuityMarks) return showContinuity;
    if (command == cmd::kCurvatureReadout) return showReadout;
    return command != 0 && command == ActiveCommand();
}

bool CLomView::IsCommandEnabled(int command) const {
    if (command == cmd::kEditUndo) return history.CanUndo();
    if (command == cmd::kEditRedo) return history.CanRedo();
    if (command == cmd::kEditCut || command == cmd::kEditCopy || command == cmd::kEditClear)
        return SelectedCurve() != nullptr;
    // Commands without a condition above count as enabled, including ids that OnCommand would
    // refuse.
    return true;
}

// A running drag takes precedence over the mode. Input modes are positive and equal the curve
// kind, so mode 1 gives kNewInterpolation and mode 3 the id two above it: the four New commands
// must stay consecutive and in the order of the kinds. Editing modes are negative and rely on
// lastCommand.
int CLomView::ActiveCommand() const {
    if (dragKind != NoDrag) return dragKind == PointDrag ? cmd::kDragPoint : cmd::kDragCurve;
    if (mode > 0) return cmd::kNewInterpolation + mode - 1;
    if (mode < 0) return lastCommand;
    return 0;
}

void CLomView::AcquireSurface() {
    clientSurface = host_.AcquireSurface();
    if (!clientSurface) clientSurface = std::make_unique<NullSurface>();
    PrepareSurface(*clientSurface);
}

void CLomView::ReleaseSurface() {
    clientSurface.reset();
}

// Takes a surface on demand. A caller that maps a point while the view is idle has to release it
// again, as OnLeftButtonDown and OnMouseMove do.
Surface& CLomView::Client() {
    if (!clientSurface) AcquireSurface();
    return *clientSurface;
}

// The surface maps with the window's zoom and scroll position.
Vector2 CLomView::DeviceToWorld(int deviceX, int deviceY) {
    // Mapping takes two steps: the surface turns device into logical units with its own zoom and
    // scrolling, then the viewport turns those into world centimetres.
    const LogicalPoint l = Client().DeviceToLogical(deviceX, deviceY);
    return viewport.ToWorld(l.x, l.y);
}

// The catch distance is fixed on the screen, so it shrinks in the world as the zoom grows: 3 mm is
// 0.3 cm at 100 % and 0.15 cm at 200 %, where a millimetre covers 0.05 cm.
double CLomView::PickRadius() const {
    constexpr double kPickMm = 3.0;
    return kPickMm * host_.WorldCmPerScreenMm();
}

// The factor that keeps a world size constant on the screen: 1 at 100 %, 0.5 at 200 %. Printing
// and page output use 1, so that markers come out at their true size whatever the zoom is.
double CLomView::ScreenScale() const {
    if (printing || onPage) return 1.0;
    constexpr double kTrueSize = 0.1;  // world centimetres per millimetre at 100 %
    const double scale = host_.WorldCmPerScreenMm() / kTrueSize;
    // A zero, negative or non-finite value from the host would make markers and grid lines vanish
    // or break, so it falls back to true size.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

void CLomView::Refresh() {
    host_.Refresh();
}

void CLomView::PictureChanged() {
    host_.Invalidate();
}

void CLomView::OverlayChanged() {
    host_.UpdateOverlay();
}

void CLomView::StateChanged() {
    host_.StateChanged();
}

void CLomView::OnNewCurve(CurveKind kind) {
    // Read before the mode changes: afterwards it could not be told whether the overlay still
    // shows something of the old mode.
    const bool hadOverlay = mode != Idle || !highlight.markers.empty();
    lastInputIndex = -1;
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    liveCurve.reset();
    continuationStep = 0;
    // The mode takes the number of the kind; the command id below and the tests for mode > 0
    // depend on that.
    mode = static_cast<int>(kind);
    AcquireSurface();
    lastCommand = cmd::kNewInterpolation + mode - 1;
    cursor = ViewCursor::Cross;
    if (hadOverlay) OverlayChanged();
}

// Leaves any input or earlier editing mode and enters editMode. With no curves there is nothing to
// pick, so the view goes idle and holds no surface, but the command is still remembered: a right
// click repeats it once there are curves.
void CLomView::StartEditing(int command, int editMode) {
    const bool hadOverlay = mode != Idle;
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    lastInputIndex = -1;
    liveCurve.reset();
    if (!curves.empty()) {
        mode = editMode;
        if (editMode == ContinueBezier) continuationStep = 0;
        AcquireSurface();
    } else {
        mode = Idle;
        ReleaseSurface();
    }
    cursor = ViewCursor::Arrow;
    lastCommand = command;
    if (hadOverlay) OverlayChanged();
}

// Starts the mode of the last mode command again, for the right button. Commands that start no
// mode do not match a case and are ignored.
void CLomView::RepeatLastCommand() {
    switch (lastCommand) {
        case cmd::kSettings:
            StartEditing(lastCommand, PickForSettings);
            break;
        case cmd::kChangeWeight:
            StartEditing(lastCommand, ChangeWeight);
            break;
        case cmd::kDuplicateCurve:
            StartEditing(lastCommand, DuplicateCurve);
            break;
        case cmd::kDeleteCurve:
            StartEditing(lastCommand, DeleteCurve);
            break;
        case cmd::kNewInterpolation:
        case cmd::kNewBezier:
        case cmd::kNewBSpline:
        case cmd::kNewRoeschel:
            // The inverse of the id computed in OnNewCurve: kNewInterpolation gives kind 1 again.
            OnNewCurve(static_cast<CurveKind>(lastCommand - cmd::kNewInterpolation + 1));
            break;
        case cmd::kDragPoint:
            StartEditing(lastCommand, DragPoint);
            break;
        case cmd::kDragCurve:
            StartEditing(lastCommand, DragCurve);
            break;
        case cmd::kContinueBezier:
            StartEditing(lastCommand, ContinueBezier);
            break;
        default:
            break;
    }
}

void CLomView::OnLeftButtonDown(int deviceX, int deviceY) {
    EndRunningDrag();
    statusMessage.clear();
    // Mapped before the mode is tested, because both the selection and the modes need the world
    // point. This may acquire a surface.
    const Vector2 w = DeviceToWorld(deviceX, deviceY);
    if (mode == Idle) {
        // The surface was needed for mapping the click only; an idle view holds none.
        ReleaseSurface();
        SelectAt(w);
        StateChanged();
        return;
    }
    // Stored before the dispatch, so that the rubber band drawn after this click already ends at
    // the mouse instead of at an earlier position.
    mouseWorld = w;
    if (mode > 0) {
        AddInputPointAt(w);
    } else {
        switch (mode) {
            case PickForSettings:
                PickSettingsAt(w);
                break;
            case DragPoint:
                StartPointDragAt(w);
                break;
            case DragCurve:
                StartCurveDragAt(w);
                break;
            case ChangeWeight:
                ChangeWeightAt(w);
                break;
            case DuplicateCurve:
                DuplicateCurveAt(w);
                break;
            case ContinueBezier:
                ContinueBezierAt(w);
                break;
            case DeleteCurve:
                DeleteCurveAt(w);
                break;
            case SplitAtClick:
                SplitClickAt(w);
                break;
            default:
                break;
        }
    }
    StateChanged();
}

// The right button ends input, asks for the parameter while splitting, and otherwise starts the
// last command again, also from an idle view.
void CLomView::OnRightButtonDown(int, int) {
    EndRunningDrag();
    statusMessage.clear();
    if (mode > 0) {
        FinishInput();
    } else if (mode == SplitAtClick) {
        AskSplitParameter();
    } else {
        // Must come before RepeatLastCommand, whose StartEditing empties the input points and may
        // reset the continuation step.
        if (mode == ContinueBezier) EndContinuation();
        RepeatLastCommand();
    }
    StateChanged();
}

void CLomView::OnMouseMove(int deviceX, int deviceY) {
    lastMouseDevice = {deviceX, deviceY};
    // Handled ahead of the drag and mode branches, which return early, so that the readout follows
    // the mouse in those states too.
    if (ReadoutActive()) {
        TrackReadout();
        OverlayChanged();
    }
    // During a drag the move belongs to the drag alone; cursor changes and hovering are skipped.
    if (dragKind == PointDrag || dragKind == CurveDrag) {
        DragTo(DeviceToWorld(deviceX, deviceY));
        return;
    }
    if (mode == Idle) {
        // Without the basis display or a selected curve an idle move needs no mapping, so no
        // surface is taken for it.
        if (showBasis && SelectedCurve()) {
            // Mapping only: an idle view holds no surface.
            const Vector2 at = DeviceToWorld(deviceX, deviceY);
            ReleaseSurface();
            HoverAt(at);
        }
        return;
    }
    const Vector2 w = DeviceToWorld(deviceX, deviceY);
    mouseWorld = w;
    if (mode == SplitAtClick) {
        SplitMoveTo(w);
        return;
    }
    if (mode > 0 || (mode == ContinueBezier && continuationStep >= 2)) {
        // The rubber band follows the mouse.
        if (lastInputIndex >= 0) OverlayChanged();
        return;
    }
    // Reached by the picking modes alone, where the cursor depends on what lies under the mouse.
    UpdateCursorAt(w);
}

// Releasing the button after a plain click does nothing, so the host is not told of a change.
void CLomView::OnLeftButtonUp(int, int) {
    if (dragKind > NoDrag) {
        EndDrag();
        StateChanged();
    }
}

// Returns whether the key had a use in the present state, so that the caller can pass an unused
// key on. The host is told of a state change for used keys alone.
bool CLomView::OnKey(ViewKey key) {
    bool used = false;
    switch (key) {
        case ViewKey::Escape:
            // Escape undoes one layer per press: first the drag, then the mode, then the
            // selection.
            if (dragKind != NoDrag) {
                CancelDrag();
                used = true;
            } else if (mode != Idle) {
                CancelMode();
                used = true;
            } else if (selected >= 0) {
                Select(-1);
                used = true;
            }
            break;
        case ViewKey::NextCurve:
            used = StepSelection(1);
            break;
        case ViewKey::PreviousCurve:
            used = StepSelection(-1);
            break;
        // Enter finishes input as the right button does, but splits at the current splitAt without
        // asking for a parameter.
        case ViewKey::Enter:
            if (mode > 0) {
                FinishInput();
                used = true;
            } else if (mode == SplitAtClick) {
                SplitSelectedAt(splitAt);
                used = true;
            }
            break;
        case ViewKey::Backspace:
            if (mode > 0 && lastInputIndex >= 0) {
                // Index, vector and count must shrink together. With three points, lastInputIndex
                // goes from 2 to 1 and two points remain, enough for a live curve; one more
                // Backspace leaves a single point and no curve.
                --lastInputIndex;
                inputPoints.points.resize(static_cast<std::size_t>(lastInputIndex + 1));
                inputPoints.count = lastInputIndex + 1;
                RebuildLiveCurve();
                OverlayChanged();
                used = true;
            }
            break;
    }
    if (used) {
        statusMessage.clear();
        StateChanged();
    }
    return used;
}

// Returns to the idle state without adding a curve from the entered points.
void CLomView::CancelMode() {
    // Runs while the mode and the input points are still in place; the lines below wipe both.
    if (mode == ContinueBezier) EndContinuation();
    mode = Idle;
    lastInputIndex = -1;
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    liveCurve.reset();
    highlight = {};
    cursor = ViewCursor::Arrow;
    ReleaseSurface();
    OverlayChanged();
}

// A clicked point is snapped first. AppendInputPoint takes its coordinates as given, so a caller
// that needs an exact position can use it directly.
void CLomView::AddInputPointAt(Vector2 w) {
    SnapToGrid(w);
    AppendInputPoint(w);
}

void CLomView::AppendInputPoint(Vector2 w) {
    const int i = lastInputIndex + 1;
    // Cuts off anything beyond the last entered point, so that the new one lands exactly at index
    // i and count matches the vector.
    inputPoints.points.resize(static_cast<std::size_t>(i));
    inputPoints.points.push_back(w.ToHomogeneous());
    inputPoints.count = i + 1;
    lastInputIndex = i;
    RebuildLiveCurve();
    OverlayChanged();
}

// Builds the preview anew from the whole point list after a change. It takes at least two points
// (lastInputIndex 1); below that, or outside input, there is no preview.
void CLomView::RebuildLiveCurve() {
    if (mode > 0 && lastInputIndex >= 1) {
        CurveSettings settings;
        settings.kind = InputKind();
        settings.sampleCount = kInputSamples;
        settings.color = RgbColor(Black);
        liveCurve.emplace(inputPoints, settings);
    } else {
        liveCurve.reset();
    }
}

// Turns the preview into a curve of the drawing. With fewer than two points there is no preview,
// so input ends without a new curve or an undo step.
void CLomView::FinishInput() {
    // Kind and curve are taken before the mode and the points are reset.
    const CurveKind kind = InputKind();
    std::optional<Curve> made = std::move(liveCurve);
    // Moving from an optional leaves it holding a moved-from curve, so it has to be emptied
    // explicitly or the overlay would draw that.
    liveCurve.reset();
    mode = Idle;
    lastInputIndex = -1;
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    cursor = ViewCursor::Arrow;
    ReleaseSurface();
    if (made) AppendCurve(std::move(*made), NewCurveStepName(kind));
    OverlayChanged();
}

void CLomView::AppendCurve(Curve curve, const std::string& stepName) {
    HistoryStep step;
    step.name = stepName;
    // The size before push_back is the slot the curve will get. An empty before marks an
    // insertion, so Undo erases the slot and Redo inserts the copy. The copy is made here, ahead
    // of the move below.
    step.changes.push_back({static_cast<int>(curves.size()), std::nullopt, curve});
    curves.push_back(std::move(curve));
    Record(std::move(step));
}

// Call after the curves have changed: the history applies nothing itself. The raised revision
// marks the drawing as changed, and the picture is rendered again at the next paint cycle.
void CLomView::Record(HistoryStep step) {
    history.Record(std::move(step));
    ++revision;
    PictureChanged();
}

// Flips the toggle and brings the curves in line with it as one undo step. If no curve's flag
// differs, for example in an empty drawing, the toggle still flips but leaves no step to undo.
void CLomView::OnControlPolygons() {
    const bool before = showPolygons;
    showPolygons = !showPolygons;
    HistoryStep step;
    step.name = "Control polygons";
    for (std::size_t i = 0; i < curves.size(); ++i) {
        Curve& c = curves[i];
        if (c.showPolygon == showPolygons) continue;
        // The before copy is taken ahead of the flag change and the after copy behind it; in the
        // other order both would be equal and Undo would restore nothing.
        CurveChange change{static_cast<int>(i), c, std::nullopt};
        c.showPolygon = showPolygons;
        change.after = c;
        step.changes.push_back(std::move(change));
    }
    if (!step.changes.empty()) {
        step.polygonsBefore = before;
        step.polygonsAfter = showPolygons;
        // Goes to the history directly instead of through Record(), which would also request a
        // repaint; Refresh() below already redraws at once.
        history.Record(std::move(step));
        ++revision;
    }
    Refresh();
}

void CLomView::OnGrid() {
    showGrid = !showGrid;
    Refresh();
}

void CLomView::OnPrepareDC(Surface& surface) {
    PrepareSurface(surface);
}

void CLomView::OnDraw(Surface& surface) {
    // Drawn first, so that the curves lie over the grid. Printed output leaves it out.
    if (showGrid && !printing) DrawGrid(surface);
    DisplayList list;
    // Markers are scaled against the zoom to keep their screen size; on a page the scale is 1.
    FillDisplayList(list, Marker::kSize * ScreenScale());
    // On screen the analysis is overlay; a page shows it over the curves.
    if (onPage) FillAnalysisList(list);
    viewport.RenderDisplayList(surface, list);
}

void CLomView::FillDisplayList(DisplayList& list, double markerSize) const {
    // The curve a drag holds is drawn by the overlay where the mouse has it.
    const bool hides =
        dragKind != NoDrag && currentCurve >= 0 && currentCurve < static_cast<int>(curves.size());
    if (!hides) {
        AddDrawing(list, curves, CurveSamples::Shared, markerSize);
        return;
    }
    // The drawing routine takes a vector of curves, so the remaining ones are copied for as long
    // as the drag lasts.
    std::vector<Curve> shown;
    // Cannot wrap below zero: currentCurve was checked to be a valid index, so there is at least
    // one curve.
    shown.reserve(curves.size() - 1);
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (static_cast<int>(i) != currentCurve) shown.push_back(curves[i]);
    AddDrawing(list, shown, CurveSamples::Shared, markerSize);
}

// Paints what changes with the mouse, over the cached picture. Later parts cover earlier ones:
// analysis and selection lie below, then the highlighted, dragged and newly entered curves, then
// the rubber band, and the point markers come last so that no line crosses them.
void CLomView::OnDrawOverlay(Surface& surface) {
    Surface& s = surface;
    DrawAnalysisOverlay(s);
    DrawSelection(s);
    DrawConstructOverlay(s);
    if (highlight.curve >= 0 && highlight.curve < static_cast<int>(curves.size()))
        DrawCurveIn(s, curves[static_cast<std::size_t>(highlight.curve)], RgbColor(Yellow), true);

    if (dragKind != NoDrag && dragLive) {
        const Curve& c = *dragLive;
        DrawCurveIn(s, c, c.color, false);
        // A copy, so that the grey colour and thin line of the helper polygon do not reach the
        // dragged curve.
        PointList3 points = c.controlPoints;
        points.color = kRubberBand;
        points.lineWidth = 0.025;
        DrawPointsPolygon(s, points, c.kind, c.shape);
    }

    if (mode > 0) {
        if (liveCurve) DrawCurveIn(s, *liveCurve, liveCurve->color, false);
        // For these two kinds the entered points form a control polygon, so they are joined by
        // lines; the other input kinds show just the markers.
        if ((InputKind() == CurveKind::Bezier || InputKind() == CurveKind::BSpline) &&
            lastInputIndex >= 1) {
            PointList2 edges(lastInputIndex + 1, RgbColor(Black), 0.035);
            for (int i = 0; i <= lastInputIndex; ++i)
                edges.At(i) = inputPoints.At(i).FromHomogeneous();
            viewport.DrawPointList(s, edges);
        }
    }
    const bool continuing = mode == ContinueBezier && continuationStep >= 2;
    if (continuing) {
        // Limited to the points that exist, as the step may run ahead of them: with step 3 and
        // three points, last is 2 and three points are drawn.
        const int last = std::min(continuationStep, inputPoints.count - 1);
        PointList2 leg(last + 1, RgbColor(Yellow), 0.035);
        for (int i = 0; i <= last; ++i) leg.At(i) = inputPoints.At(i).FromHomogeneous();
        viewport.DrawPointList(s, leg);
    }
    if (!highlight.leg.empty()) {
        PointList2 leg(static_cast<int>(highlight.leg.size()), RgbColor(Yellow), 0.035);
        leg.points = highlight.leg;
        viewport.DrawPointList(s, leg);
    }
    // The point the rubber band starts from. It is -1 when neither input nor a continuation is
    // running, or before the first point, and then there is no band.
    const int lastEntered = continuing ? std::min(continuationStep, inputPoints.count - 1)
                                       : (mode > 0 ? lastInputIndex : -1);
    if (lastEntered >= 0 && mouseWorld) {
        const Vector2 from = inputPoints.At(lastEntered).FromHomogeneous();
        viewport.SelectPen(s, kRubberBand, 0.0);
        viewport.MoveTo(s, from);
        viewport.LineTo(s, *mouseWorld);
        viewport.ReleasePen(s);
    }
    if (mode > 0) {
        for (int i = 0; i <= lastInputIndex; ++i)
            DrawMarkerAt(s, inputPoints.At(i).FromHomogeneous(), RgbColor(Black), RgbColor(White));
    }
    if (continuing) {
        for (int i = 0; i <= lastEntered; ++i)
            DrawMarkerAt(s, inputPoints.At(i).FromHomogeneous(), RgbColor(Red), RgbColor(Yellow));
    }
    for (Vector2 m : highlight.markers) DrawMarkerAt(s, m, RgbColor(Red), RgbColor(Yellow));
}

void CLomView::OnBeginPrinting() {
    // FillDisplayList leaves out the curve a drag holds, so a drag still running would make that
    // curve missing from the print.
    EndRunningDrag();
    printing = true;
}

void CLomView::OnEndPrinting() {
    printing = false;
}

// Separate from printing: a page also gets the analysis drawn over the curves, while printing
// suppresses the grid. Either one sets ScreenScale() to 1.
void CLomView::OnBeginPage() {
    onPage = true;
}

void CLomView::OnEndPage() {
    onPage = false;
}

void CLomView::FinishDrag() {
    EndRunningDrag();
}

void CLomView::PrepareSurface(Surface& surface) const {
    ::lom::PrepareSurface(surface);
}

// Draws the curve in a given colour but with its own line width. The polygon appears if the caller
// asks for it and the curve's own flag is set; for drags and input the callers pass false and draw
// the points themselves.
void CLomView::DrawCurveIn(Surface& s, const Curve& curve, RgbColor color, bool withPolygon) {
    const std::shared_ptr<const SampledPolyline> samples = curve.Samples();
    viewport.DrawPolyline(s, samples->points, color, curve.lineWidth);
    if (!withPolygon || !curve.showPolygon) return;
    PointList3 points = curve.controlPoints;
    // Keeps the points up to lastIndex: with lastIndex 3 and six control points, four remain. The
    // clamp keeps a lastIndex of -1 or one past the list within bounds, and an empty result draws
    // nothing.
    points.points.resize(
        static_cast<std::size_t>(std::clamp(curve.lastIndex + 1, 0, curve.controlPoints.count)));
    points.count = static_cast<int>(points.points.size());
    points.color = color;
    DrawPointsPolygon(s, points, curve.kind, curve.shape);
}

void CLomView::DrawMarkerAt(Surface& s, Vector2 at, RgbColor outline, RgbColor fill) {
    const Marker marker(at, Circle, 1, outline, fill, Marker::kSize * ScreenScale());
    viewport.DrawMarker(s, marker, 1, 1);
}

// Works on the curve's own points and colours: lines in the control points' colour, marker
// outlines in the curve's colour.
void CLomView::DrawControlPolygon(Surface& surface, const Curve& curve) {
    if (!curve.showPolygon) return;
    // The smaller of the two limits, so a lastIndex beyond the list cannot lead to a read past its
    // end.
    const int n = std::min(curve.lastIndex, curve.controlPoints.count - 1);
    if (n < 0) return;
    const bool closed = (curve.kind == CurveKind::BSpline || curve.kind == CurveKind::Roeschel) &&
                        curve.shape == CurveShape::Closed;
    // A closed polygon has one extra entry that repeats the first point: four points (n = 3) make
    // five entries, with entry 4 equal to entry 0.
    PointList2 r(closed ? n + 2 : n + 1, curve.controlPoints.color, curve.controlPoints.lineWidth);
    for (int i = 0; i <= n; ++i) r.At(i) = curve.controlPoints.At(i).FromHomogeneous();
    if (closed) r.At(n + 1) = r.At(0);
    if (curve.kind == CurveKind::Bezier || curve.kind == CurveKind::BSpline)
        viewport.DrawPointList(surface, r);
    // Stops at n, so the repeated closing point does not get a second marker.
    for (int i = 0; i <= n; ++i) {
        const Marker marker(r.At(i), Circle, 1, curve.color, RgbColor(White),
                            Marker::kSize * ScreenScale());
        viewport.DrawMarker(surface, marker, 1, 1);
    }
}

// The same picture for a bare point list, which the overlay recolours beforehand; lines and marker
// outlines both use the list's colour.
void CLomView::DrawPointsPolygon(Surface& surface, const PointList3& points, CurveKind kind,
                                 CurveShape shape) {
    const int n = points.count - 1;
    if (n < 0) return;
    const bool closed =
        (kind == CurveKind::BSpline || kind == CurveKind::Roeschel) && shape == CurveShape::Closed;
    PointList2 r(closed ? n + 2 : n + 1, points.color, points.lineWidth);
    for (int i = 0; i <= n; ++i) r.At(i) = points.At(i).FromHomogeneous();
    if (closed) r.At(n + 1) = r.At(0);
    if (kind == CurveKind::Bezier || kind == CurveKind::BSpline) viewport.DrawPointList(surface, r);
    for (int i = 0; i <= n; ++i) {
        const Marker marker(r.At(i), Circle, 1, points.color, RgbColor(White),
                            Marker::kSize * ScreenScale());
        viewport.DrawMarker(surface, marker, 1, 1);
    }
}

// Draws lines at whole centimetres in dark grey and between them at the halves in light grey,
// around the world origin. The light lines go first, so that the dark ones run unbroken across
// them.
void CLomView::DrawGrid(Surface& surface) {
    const RgbColor major(120, 120, 120);
    const RgbColor minor(220, 220, 220);
    // Grid lines keep their screen width at any zoom.
    const double f = ScreenScale();
    // At 200 % the scale is 0.5, so a thin line is 0.0175 cm wide in the world and looks as wide
    // as 0.035 cm does at 100 %.
    const double thin = 0.035 * f, axis = 0.05 * f;
    LineSegment line;
    for (int i = -16; i <= 15; ++i) {
        line.Set({-20.0, i + 0.5}, {20.0, i + 0.5}, minor, thin);
        viewport.DrawCurve(surface, line);
    }
    for (int i = -20; i <= 20; ++i) {
        line.Set({i + 0.5, -16.0}, {i + 0.5, 16.0}, minor, thin);
        viewport.DrawCurve(surface, line);
    }
    // Whole-centimetre lines; the one through 0 is the axis and gets the wider pen.
    for (int i = -16; i <= 16; ++i) {
        line.Set({-20.0, static_cast<double>(i)}, {20.0, static_cast<double>(i)}, major,
                 i == 0 ? axis : thin);
        viewport.DrawCurve(surface, line);
    }
    for (int i = -20; i <= 20; ++i) {
        line.Set({static_cast<double>(i), -16.0}, {static_cast<double>(i), 16.0}, major,
                 i == 0 ? axis : thin);
        viewport.DrawCurve(surface, line);
    }
}

}  // namespace lom
