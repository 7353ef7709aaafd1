// CLomView: routing of commands, events and hooks to the view's parts.
#include "view/lomview.h"

#include <algorithm>
#include <cmath>

#include "geometry/linesegment.h"
#include "view/commands.h"
#include "view/viewmapping.h"

namespace lom {

namespace {

// Turns commands, keys and device-pixel mouse events into calls on the mode machine, the overlays
// and the core, and draws what they hold. Button presses and commands end a running drag first, so
// that the next action finds a finished drawing, then clear the old message, act, and finish with
// StateChanged. That call reports a changed mode before the general change. Painting is split in
// two: OnDraw renders a display list filled from the core, and OnDrawOverlay adds the selection
// and the feedback of modes and analysis.
const RgbColor kSelectionColor(0, 120, 215);
// The selection is drawn this much wider than the curve, so that it shows around it.
constexpr double kSelectionExtraWidth = 0.04;

}  // namespace

// The initialisers of modes_ and overlays_ in the class take references to core_, so core_ has to
// stay declared before them.
CLomView::CLomView(Host& host) : core_(host) {}

ViewParts CLomView::Parts() {
    return {core_, modes_, overlays_, file_, exportCalls_};
}

void CLomView::StateChanged() {
    // The mode first: a shell that also compares the state it shows then finds it told.
    ModeMayHaveChanged();
    core_.StateChanged();
}

// The new mode and drag kind are stored before the host is called, so a host that calls back into
// the view from ModeChanged is not told of the same change again.
void CLomView::ModeMayHaveChanged() {
    if (modes_.CurrentMode() != shownMode_ || core_.dragKind != shownDrag_) {
        shownMode_ = modes_.CurrentMode();
        shownDrag_ = core_.dragKind;
        core_.host.ModeChanged();
    }
}

// ---- Commands ----------------------------------------------------------------------------

bool CLomView::OnCommand(int command) {
    // Looked up before anything is touched: an unknown number neither ends a drag nor clears the
    // message.
    const ViewCommand* row = FindViewCommand(command);
    if (!row) return false;
    modes_.EndRunningDrag();
    // Only the split mode is cancelled here, and only for rows that do not set keepsSplit; any
    // other running mode is left for the command itself to deal with.
    if (modes_.InSplitMode() && !row->keepsSplit) modes_.Cancel();
    // Cleared before the command runs, so that a message the command writes is still there for the
    // host afterwards.
    core_.statusMessage.clear();
    ViewParts parts = Parts();
    row->run(parts);
    StateChanged();
    return true;
}

// A row with its own check function decides alone; otherwise the command whose mode runs is
// checked. ActiveCommand is 0 when idle, so without the test for 0 a command number of 0 would
// look checked.
bool CLomView::IsCommandChecked(int command) const {
    const ViewCommand* row = FindViewCommand(command);
    if (row && row->checked) return row->checked(const_cast<CLomView*>(this)->Parts());
    return command != 0 && command == ActiveCommand();
}

// Unknown numbers and rows without a test count as enabled, so true does not promise that
// OnCommand accepts the number.
bool CLomView::IsCommandEnabled(int command) const {
    const ViewCommand* row = FindViewCommand(command);
    return !row || !row->enabled || row->enabled(const_cast<CLomView*>(this)->Parts());
}

// ---- Events ------------------------------------------------------------------------------

void CLomView::OnLeftButtonDown(int deviceX, int deviceY) {
    modes_.EndRunningDrag();
    core_.statusMessage.clear();
    const Vector2 w = core_.DeviceToWorld(deviceX, deviceY);
    if (modes_.CurrentMode() == ModeMachine::Idle) {
        // The surface was needed for mapping the click only; an idle view holds none. The
        // pick cycles like the commands' picks.
        core_.ReleaseSurface();
        core_.Select(core_.CycleCurvePick(w));
    } else {
        modes_.LeftDown(w);
    }
    StateChanged();
}

void CLomView::OnRightButtonDown(int, int) {
    modes_.EndRunningDrag();
    core_.statusMessage.clear();
    if (modes_.RightDown()) {
        // The last command again, when it runs a mode.
        const ViewCommand* row = FindViewCommand(modes_.LastCommand());
        if (row && row->mode) {
            ViewParts parts = Parts();
            row->run(parts);
        }
    }
    StateChanged();
}

void CLomView::OnMouseMove(int deviceX, int deviceY) {
    const bool idle = modes_.CurrentMode() == ModeMachine::Idle && core_.dragKind == 0;
    overlays_.MouseAt(deviceX, deviceY, idle);
    // Mapping to world coordinates may take a surface, so an idle move skips it and the overlays
    // get the device position only.
    if (!idle) modes_.MoveTo(core_.DeviceToWorld(deviceX, deviceY));
    ModeMayHaveChanged();
}

void CLomView::OnLeftButtonUp(int, int) {
    // The release after a plain selection click ends here, without a second StateChanged for the
    // same click.
    if (core_.dragKind == 0) return;
    modes_.LeftUp();
    StateChanged();
}

// The mode machine sees the key first. Escape during point entry therefore cancels the entry and
// keeps the selection; it takes another Escape, with nothing left to cancel, to clear it.
bool CLomView::OnKey(ViewKey key) {
    bool used = modes_.Key(key);
    if (!used) {
        if (key == ViewKey::Escape && Selection() >= 0) {
            Select(-1);
            used = true;
        } else if (key == ViewKey::NextCurve || key == ViewKey::PreviousCurve) {
            used = StepSelection(key == ViewKey::NextCurve ? 1 : -1);
        }
    }
    if (used) {
        core_.statusMessage.clear();
        StateChanged();
    }
    return used;
}

bool CLomView::StepSelection(int step) {
    if (Mode() != ModeMachine::Idle || core_.dragKind != 0 || Curves().empty()) return false;
    const int n = static_cast<int>(Curves().size());
    const int selected = Selection();
    // Wraps at both ends. With 4 curves, stepping back from 0 gives (-1 % 4 + 4) % 4 = 3; without
    // the added n the result would be -1, which means no selection. With nothing selected, forward
    // starts at the first curve and backward at the last.
    Select(selected < 0 ? (step > 0 ? 0 : n - 1) : ((selected + step) % n + n) % n);
    return true;
}

// ---- Data --------------------------------------------------------------------------------

std::string CLomView::ReplaceCurveData(int index, const Curve& curve) {
    modes_.EndRunningDrag();
    // The caller may have kept the index while curves were deleted, so it is checked against the
    // present list, after the drag has ended.
    if (index < 0 || index >= static_cast<int>(Curves().size()))
        return "This curve is no longer in the drawing.";
    Result<> done = core_.Apply(DrawingEdit("Edit curve data").Replace(index, curve));
    if (!done) return done.error;
    StateChanged();
    return {};
}

bool CLomView::AddTypedPoint(Vector2 w) {
    // Point entry modes are the ones above zero; in any other mode the point is refused and the
    // message stays.
    if (Mode() <= 0) return false;
    core_.statusMessage.clear();
    modes_.AddTypedPoint(w);
    StateChanged();
    return true;
}

bool CLomView::OpenDrawingPath(const std::string& path) {
    // A drag ends as its release would, so its change is already in the drawing when the user is
    // asked about unsaved changes.
    modes_.EndRunningDrag();
    if (!ConfirmDiscard(core_, file_)) return false;
    return LoadDrawing(core_, file_, path);
}

bool CLomView::QueryClose() {
    modes_.EndRunningDrag();
    return ConfirmDiscard(core_, file_);
}

std::vector<ControlPointPick> CLomView::ControlPointsNear(Vector2 p) const {
    return core_.ControlPointsNear(p);
}

int CLomView::FindNearestCurve(Vector2 p) const {
    const std::vector<int> near = CurvesNear(p);
    return near.empty() ? -1 : near.front();
}

ControlPointPick CLomView::FindNearestControlPoint(Vector2 p) const {
    const std::vector<ControlPointPick> near = ControlPointsNear(p);
    return near.empty() ? ControlPointPick{} : near.front();
}

// ---- Hooks -------------------------------------------------------------------------------

void CLomView::OnPrepareDC(Surface& surface) {
    PrepareSurface(surface);
}

void CLomView::OnDraw(Surface& surface) {
    if (core_.showGrid && !core_.printing) DrawGrid(surface);
    DisplayList list;
    // At 200 % ScreenScale is 0.5, so markers get half their size in world units and look the same
    // on the screen.
    FillDisplayList(list, Marker::kSize * ScreenScale());
    // On screen the analysis is overlay; a page shows it over the curves.
    if (core_.onPage) FillAnalysisList(list);
    core_.viewport.RenderDisplayList(surface, list);
}

// Later calls paint over earlier ones: the selection covers the analysis, and the feedback of the
// running mode lies on top.
void CLomView::OnDrawOverlay(Surface& surface) {
    overlays_.DrawAnalysis(surface);
    DrawSelection(surface);
    overlays_.DrawConstructions(surface);
    modes_.DrawOverlay(surface);
}

void CLomView::OnBeginPrinting() {
    // The picture leaves out a curve that a drag holds, so a drag still running would make it
    // missing from the page.
    modes_.EndRunningDrag();
    core_.printing = true;
}

void CLomView::FillDisplayList(DisplayList& list, double markerSize) const {
    core_.FillDrawing(list, markerSize);
}

void CLomView::FillAnalysisList(DisplayList& list, double markerSize) const {
    overlays_.FillPage(list, markerSize);
}

// SelectedCurve follows a drag, so the highlight moves with the curve. Control points are stored
// in homogeneous form and are projected before they are marked.
void CLomView::DrawSelection(Surface& s) {
    const Curve* c = SelectedCurve();
    if (!c) return;
    core_.viewport.DrawPolyline(s, c->Samples()->points, kSelectionColor,
                                c->lineWidth + kSelectionExtraWidth);
    for (const Vector3& p : c->ValidControlPoints())
        core_.DrawMarkerAt(s, p.FromHomogeneous(), kSelectionColor, RgbColor(White));
}

void CLomView::DrawControlPolygon(Surface& surface, const Curve& curve) {
    core_.DrawControlPolygon(surface, curve);
}

void CLomView::DrawPointsPolygon(Surface& surface, const PointList3& points, CurveKind kind,
                                 CurveShape shape) {
    core_.DrawPointsPolygon(surface, points, kind, shape);
}

void CLomView::DrawGrid(Surface& surface) {
    const RgbColor major(120, 120, 120);
    const RgbColor minor(220, 220, 220);
    // Grid lines keep their screen width at any zoom.
    const double f = ScreenScale();
    const double thin = 0.035 * f, axis = 0.05 * f;
    // On the paper only: the desk around it has no grid.
    const BoundingBox sheet = SheetBox();
    Viewport& viewport = core_.viewport;
    LineSegment line;
    // Every half centimetre; whole centimetres darker, the axes wider. Minor lines first so
    // that the major ones lie over them.
    for (const bool whole : {false, true}) {
        // i counts half centimetres. With yMin = -1.3, ceil(-2.6) = -2 puts the first line at
        // -1.0, inside the sheet; floor does the same at the upper end.
        for (int i = static_cast<int>(std::ceil(2.0 * sheet.yMin));
             i <= static_cast<int>(std::floor(2.0 * sheet.yMax)); ++i) {
            // Even i are whole centimetres. The test also holds below zero: -3 % 2 is -1, not 0,
            // so -1.5 is a minor line.
            if ((i % 2 == 0) != whole) continue;
            line.Set({sheet.xMin, 0.5 * i}, {sheet.xMax, 0.5 * i}, whole ? major : minor,
                     i == 0 ? axis : thin);
            viewport.DrawCurve(surface, line);
        }
        // Vertical lines share the pass with the horizontal ones, so no minor line of either
        // direction crosses over a major one.
        for (int i = static_cast<int>(std::ceil(2.0 * sheet.xMin));
             i <= static_cast<int>(std::floor(2.0 * sheet.xMax)); ++i) {
            if ((i % 2 == 0) != whole) continue;
            line.Set({0.5 * i, sheet.yMin}, {0.5 * i, sheet.yMax}, whole ? major : minor,
                     i == 0 ? axis : thin);
            viewport.DrawCurve(surface, line);
        }
    }
}

}  // namespace lom
