// CLomView: picking, snapping, the editing operations (settings, point and curve drags,
// weight change, duplicate, delete), "New", Undo and Redo. While a question or dialog is
// up the overlay highlights what it is about; nothing of that is written into a curve.
#include <algorithm>
#include <cmath>

#include "view/groupedit.h"
#include "view/lomview.h"

namespace lom {

namespace {

// The sample nearest to p: where a curve drag takes hold of the curve.
Vector2 NearestSample(const SampledPolyline& s, Vector2 p) {
    // Starting at infinity lets the first sample win. The strict comparison keeps the earlier of
    // two equally near samples, and a polyline without samples gives a default Vector2.
    double best = std::numeric_limits<double>::infinity();
    Vector2 found;
    for (Vector2 q : s.points) {
        const double d = (q - p).Length();
        if (d < best) {
            best = d;
            found = q;
        }
    }
    return found;
}

// Kinds 1 to 4 rebuilt from moved control points with their own settings.
Curve Recomputed(const Curve& original, const PointList3& points) {
    // Works on a copy, so the original stays as it was. DragTo depends on that, because every drag
    // step starts again from the same original.
    Curve c = original;
    c.Compute(points, original.Settings());
    return c;
}

}  // namespace

// Rounds each coordinate to the nearest multiple of the spacing; with the grid hidden the point
// stays as it is. With spacing 0.5, 1.3 gives q = 2.6 and f = 2, the rest 0.6 rounds up, and the
// result is 1.5. A coordinate exactly halfway goes to the larger multiple, for negative values
// too. The spacing must not be zero.
void CLomView::SnapToGrid(Vector2& p) const {
    if (!showGrid) return;
    const double s = gridSpacing;
    auto snap = [s](double a) {
        const double q = a / s;
        const double f = std::floor(q);
        return q - f < 0.5 ? f * s : (f + 1.0) * s;
    };
    p.x = snap(p.x);
    p.y = snap(p.y);
}

std::vector<int> CLomView::CurvesNear(Vector2 p) const {
    // The index is rebuilt lazily, on the first pick after a change. Code that alters a curve
    // without changing the count must therefore raise revision, or picks are answered from the old
    // geometry.
    if (pickIndexRevision != revision || pickIndexCount != curves.size()) {
        pickIndex.Build(curves);
        pickIndexRevision = revision;
        pickIndexCount = curves.size();
    }
    const std::vector<std::pair<double, int>> found = pickIndex.Near(p, PickRadius());
    std::vector<int> result;
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

std::vector<CLomView::ControlPointPick> CLomView::ControlPointsNear(Vector2 p) const {
    const double reach = PickRadius();
    std::vector<std::pair<double, ControlPointPick>> found;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        // lastIndex may disagree with the number of stored points; the smaller bound keeps At
        // within the list.
        const int last = std::min(c.lastIndex, c.controlPoints.count - 1);
        for (int j = 0; j <= last; ++j) {
            // Distances are measured to the projected point, since the stored one is homogeneous
            // with its weight in x.
            const double d = (c.controlPoints.At(j).FromHomogeneous() - p).Length();
            if (d <= reach) found.push_back({d, {static_cast<int>(i), j}});
        }
    }
    // Nearest first. The stable sort leaves points at equal distance in drawing order, so repeated
    // clicks step through coinciding points in a fixed order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ControlPointPick> result;
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

// Unlike CycleCurvePick this leaves lastPick alone, so it can be called on mouse moves without
// disturbing the cycling of clicks.
int CLomView::FindNearestCurve(Vector2 p) const {
    const std::vector<int> near = CurvesNear(p);
    return near.empty() ? -1 : near.front();
}

CLomView::ControlPointPick CLomView::FindNearestControlPoint(Vector2 p) const {
    const std::vector<ControlPointPick> near = ControlPointsNear(p);
    return near.empty() ? ControlPointPick{} : near.front();
}

namespace {
// Two clicks this close (a millimetre on the screen) count as the same place.
constexpr double kSamePlace = 0.1;
}  // namespace

// Repeated clicks at one place walk through the curves in reach: with three of them the ranks run
// 0, 1, 2 and then 0 again. A miss forgets the last pick, so the next hit starts at the first
// curve.
int CLomView::CycleCurvePick(Vector2 p) {
    const std::vector<int> near = CurvesNear(p);
    if (near.empty()) {
        lastPick = {};
        return -1;
    }
    int rank = 0;
    // Cycling goes on only if the last pick was also a curve pick, the drawing has not changed
    // since, and the click is within kSamePlace of it. The modulo uses the present list, which may
    // differ in length from the one of the last click.
    if (lastPick.rank >= 0 && !lastPick.points && lastPick.revision == revision &&
        (p - lastPick.at).Length() <= kSamePlace)
        rank = (lastPick.rank + 1) % static_cast<int>(near.size());
    // The place kept is that of the latest click, so a slow drift in small steps still counts as
    // the same place.
    lastPick = {p, revision, rank, false};
    return near[static_cast<std::size_t>(rank)];
}

// Same cycling as CycleCurvePick, over single control points. Both share lastPick, and its points
// flag keeps a curve pick from advancing a point pick.
CLomView::ControlPointPick CLomView::CycleControlPointPick(Vector2 p) {
    const std::vector<ControlPointPick> near = ControlPointsNear(p);
    if (near.empty()) {
        lastPick = {};
        return {};
    }
    int rank = 0;
    if (lastPick.rank >= 0 && lastPick.points && lastPick.revision == revision &&
        (p - lastPick.at).Length() <= kSamePlace)
        rank = (lastPick.rank + 1) % static_cast<int>(near.size());
    lastPick = {p, revision, rank, true};
    return near[static_cast<std::size_t>(rank)];
}

// A miss normally leaves the mode as it is, so the user can simply click again.
void CLomView::ReportMiss(bool points) {
    statusMessage = points ? "No control point within 3 mm of the click."
                           : "No curve within 3 mm of the click.";
    // Nothing can ever be picked from an empty drawing: the command ends.
    if (curves.empty()) {
        mode = Idle;
        ReleaseSurface();
    }
}

// Positive modes take typed or clicked points and show the cross, as does a continuation past its
// pick. Negative modes pick something and show the hand only over a target they could take.
void CLomView::UpdateCursorAt(Vector2 w) {
    ViewCursor wanted = ViewCursor::Arrow;
    if (mode > 0) {
        wanted = ViewCursor::Cross;
    } else if (mode == ContinueBezier && continuationStep >= 2) {
        wanted = ViewCursor::Cross;
    } else if (mode < 0) {
        const bool points = mode == DragPoint || mode == ChangeWeight || mode == ContinueBezier;
        // The Find methods are used here because the Cycle ones would move lastPick on at every
        // mouse move.
        const bool hit = points ? FindNearestControlPoint(w).curve >= 0 : FindNearestCurve(w) >= 0;
        if (hit) wanted = ViewCursor::PointingHand;
    }
    // StateChanged is called only when the shape really changes, not for each move of the mouse.
    if (wanted != cursor) {
        cursor = wanted;
        StateChanged();
    }
}

void CLomView::PickSettingsAt(Vector2 w) {
    const int index = CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    highlight = {};
    highlight.curve = index;
    OverlayChanged();

    const CurveSettings before = curves[static_cast<std::size_t>(index)].Settings();
    const std::optional<SettingsDialogValues> chosen = host_.RunSettingsDialog(before);
    highlight = {};
    // The dialog is modal, but the drawing is looked up again rather than trusted.
    if (chosen && index < static_cast<int>(curves.size())) {
        const Curve& old = curves[static_cast<std::size_t>(index)];
        Curve c = old;
        CurveSettings v = *chosen;
        // No kind row selected (kinds without a row): the curve keeps its kind.
        if (v.kind < CurveKind::Interpolation || v.kind > CurveKind::HermiteRoeschel)
            v.kind = c.kind;
        // The sample count is taken from the curve, whatever the dialog's values hold.
        v.sampleCount = c.sampleCount;
        // A separate copy, so that Compute does not read its input from the curve it is rewriting.
        const PointList3 points = c.controlPoints;
        c.Compute(points, v);
        c.controlPoints.color = c.color;
        c.controlPoints.lineWidth = 0.025;
        // Confirming the dialog without a real change leaves no step in the history.
        if (c.Settings() != before) {
            HistoryStep step;
            step.name = "Settings";
            // old refers into curves, so the step must take its copy before the next line
            // overwrites that slot.
            step.changes.push_back({index, old, c});
            curves[static_cast<std::size_t>(index)] = std::move(c);
            Record(std::move(step));
        }
    }
    ReleaseSurface();
    mode = Idle;
    OverlayChanged();
}

// Sets up a drag with two copies: dragOriginal stays fixed as the base of every step, dragLive
// follows the mouse. The curve in the drawing is not touched until EndDrag. The command's mode
// ends here; from now on dragKind tells that a drag is running.
void CLomView::BeginDrag(int curveIndex, int kindOfDrag) {
    currentCurve = curveIndex;
    const Curve& c = curves[static_cast<std::size_t>(curveIndex)];
    dragOriginal = c;
    dragLive = c;
    dragKind = kindOfDrag;
    mode = Idle;
    cursor = ViewCursor::Dragging;
    // The picture leaves the curve out for as long as the overlay carries it.
    PictureChanged();
    OverlayChanged();
}

void CLomView::StartPointDragAt(Vector2 w) {
    const ControlPointPick pick = CycleControlPointPick(w);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    const Curve& c = curves[static_cast<std::size_t>(pick.curve)];
    // For kinds with point groups a control point is a marker for other data and may not be
    // movable. Returning before BeginDrag keeps the mode, so another point can be picked.
    if (HasPointGroups(c.kind) && !CanMoveGroupMarker(c, pick.point)) {
        statusMessage = "This point stands for nothing that can be moved.";
        return;
    }
    pickedIndex = pick.point;
    BeginDrag(pick.curve, PointDrag);
}

void CLomView::StartCurveDragAt(Vector2 w) {
    const int index = CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    const Curve& c = curves[static_cast<std::size_t>(index)];
    if (HasPointGroups(c.kind) && !CanMoveGroupCurve(c)) {
        statusMessage = "This curve has no point data that can be moved.";
        return;
    }
    // The anchor is a point on the curve, snapped as the mouse position is in DragTo. With the
    // grid on, the curve thus moves by whole grid steps: at spacing 0.5 an anchor of 1.3 becomes
    // 1.5, a mouse at 2.1 becomes 2.0, and the shift is 0.5.
    dragAnchor = NearestSample(*c.Samples(), w);
    SnapToGrid(dragAnchor);
    BeginDrag(index, CurveDrag);
}

// Each step is computed from dragOriginal and the present mouse position, not from the step
// before, so rounding does not add up over a long drag.
void CLomView::DragTo(Vector2 w) {
    if (!dragOriginal) return;
    ++dragSteps;
    const Curve& original = *dragOriginal;
    if (dragKind == PointDrag) {
        SnapToGrid(w);
        if (HasPointGroups(original.kind)) {
            dragLive = MoveGroupMarker(original, pickedIndex, w);
        } else if (pickedIndex >= 0 && pickedIndex < original.controlPoints.count) {
            PointList3 points = original.controlPoints;
            // The x of a homogeneous point is its weight, which a move must keep. For weight 2 and
            // target (3, 4) the stored point becomes {2, 6, 8}, which projects back to (3, 4).
            const double g = points.At(pickedIndex).x;
            points.At(pickedIndex) = {g, g * w.x, g * w.y};
            dragLive = Recomputed(original, points);
        }
    } else {
        Vector2 at = w;
        SnapToGrid(at);
        const Vector2 delta = at - dragAnchor;
        if (HasPointGroups(original.kind)) {
            dragLive = MoveGroupCurve(original, delta);
        } else {
            PointList3 points = original.controlPoints;
            for (int i = 0; i < points.count; ++i) {
                Vector3& p = points.At(i);
                const double g = p.x;
                const Vector2 u = p.FromHomogeneous();
                // The shift is applied to the projected point and then weighted again. {2, 6, 8}
                // moved by (1, 0) becomes {2, 8, 8}, that is (4, 4) with weight 2.
                p = {g, (u.x + delta.x) * g, (u.y + delta.y) * g};
            }
            dragLive = Recomputed(original, points);
        }
    }
    OverlayChanged();
}

// Commits the drag as one history step, however many moves it had.
void CLomView::EndDrag() {
    const std::string name = dragKind == PointDrag ? "Drag point" : "Drag curve";
    // A curve released with the same control and group points is not recorded, so a mere click
    // adds nothing to Undo.
    if (currentCurve >= 0 && currentCurve < static_cast<int>(curves.size()) && dragLive &&
        dragOriginal &&
        !(dragLive->controlPoints.points == dragOriginal->controlPoints.points &&
          dragLive->groupPoints.points == dragOriginal->groupPoints.points)) {
        HistoryStep step;
        step.name = name;
        // The step copies dragLive, so it has to be filled before the next line moves dragLive
        // into the drawing.
        step.changes.push_back({currentCurve, *dragOriginal, *dragLive});
        curves[static_cast<std::size_t>(currentCurve)] = std::move(*dragLive);
        // History and revision are updated directly, and the refresh waits until the drag's state
        // is cleared below.
        history.Record(std::move(step));
        ++revision;
    }
    // Before the repaint, so that it never sees a drag half done.
    dragKind = NoDrag;
    dragLive.reset();
    dragOriginal.reset();
    cursor = ViewCursor::Arrow;
    Refresh();
    OverlayChanged();
    ReleaseSurface();
}

// The drawing still holds the curve as it was, so dropping the two copies is enough to cancel.
void CLomView::CancelDrag() {
    // The curve is back where it was: a watcher that followed the drag must look again.
    ++dragSteps;
    dragKind = NoDrag;
    dragLive.reset();
    dragOriginal.reset();
    cursor = ViewCursor::Arrow;
    // BeginDrag had the picture leave this curve out; it must be drawn again with it.
    PictureChanged();
    OverlayChanged();
    ReleaseSurface();
}

// Commits a drag still under way. ReplaceCurveData calls it first, since a later EndDrag would
// overwrite the edited curve with the dragged one.
void CLomView::EndRunningDrag() {
    if (dragKind > NoDrag) EndDrag();
}

void CLomView::ChangeWeightAt(Vector2 w) {
    const ControlPointPick pick = CycleControlPointPick(w);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    mode = Idle;
    currentCurve = pick.curve;
    pickedIndex = pick.point;
    // A copy, not a reference: it is compared with the new point after the dialog.
    const Vector3 before =
        curves[static_cast<std::size_t>(pick.curve)].controlPoints.At(pickedIndex);
    highlight = {};
    highlight.markers.push_back(before.FromHomogeneous());
    OverlayChanged();

    const std::optional<double> weight = host_.RunWeightDialog(before.x);
    highlight = {};
    if (weight && currentCurve >= 0 && currentCurve < static_cast<int>(curves.size())) {
        const Curve& old = curves[static_cast<std::size_t>(currentCurve)];
        Curve c = old;
        c.SetWeight(pickedIndex, *weight);
        // Rebuilt from its points, the curve on screen is the one its file gives back (a
        // weight set in place can leave derived data a rounding apart from that).
        if (!HasPointGroups(c.kind)) c = Recomputed(c, c.controlPoints);
        // Entering the same weight again leaves the point equal and records nothing.
        if (!(c.controlPoints.At(pickedIndex) == before)) {
            HistoryStep step;
            step.name = "Change weight";
            step.changes.push_back({currentCurve, old, c});
            curves[static_cast<std::size_t>(currentCurve)] = std::move(c);
            Record(std::move(step));
        }
    }
    ReleaseSurface();
    OverlayChanged();
}

void CLomView::DuplicateCurveAt(Vector2 w) {
    const int index = CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    mode = Idle;
    highlight = {};
    highlight.curve = index;
    OverlayChanged();
    const bool ok = host_.AskOkCancel("You want to duplicate this curve?");
    highlight = {};
    if (ok && index < static_cast<int>(curves.size())) {
        const Curve& picked = curves[static_cast<std::size_t>(index)];
        Curve copy;
        if (picked.kind == CurveKind::Hermite || picked.kind == CurveKind::HermiteRoeschel) {
            // The general constructor has no group data for these kinds.
            copy.Assign(picked);
        } else {
            copy = Curve(picked.controlPoints, picked.Settings());
        }
        AppendCurve(std::move(copy), "Duplicate curve");
    }
    ReleaseSurface();
    OverlayChanged();
}

void CLomView::DeleteCurveAt(Vector2 w) {
    const int index = CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    highlight = {};
    highlight.curve = index;
    OverlayChanged();
    const bool ok = host_.AskOkCancel("Do you really want to cancel this curve?");
    highlight = {};
    if (ok && index < static_cast<int>(curves.size())) {
        HistoryStep step;
        step.name = "Delete curve";
        step.changes.push_back({index, curves[static_cast<std::size_t>(index)], std::nullopt});
        curves.erase(curves.begin() + index);
        // Indices behind the erased slot move down by one: after deleting curve 2, an index of 4
        // becomes 3. An index to the deleted curve itself becomes -1.
        if (currentCurve == index)
            currentCurve = -1;
        else if (currentCurve > index)
            --currentCurve;
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
        Record(std::move(step));
    }
    ReleaseSurface();
    mode = Idle;
    OverlayChanged();
}

// Swaps in a whole drawing without recording a history step. Indices and highlight referred to the
// old curves and are dropped; the raised revision makes the next pick rebuild its index.
void CLomView::ReplaceDrawing(std::vector<Curve> drawing) {
    curves = std::move(drawing);
    currentCurve = -1;
    selected = -1;
    highlight = {};
    ++revision;
}

void CLomView::OnNewDrawing() {
    // Unsaved work gets the question Open and Exit ask; otherwise New asks to be sure.
    if (IsModified() && !curves.empty()) {
        if (!ConfirmDiscard()) return;
    } else if (!host_.AskYesNo("Start a new drawing?")) {
        return;
    }
    HistoryStep step;
    step.name = "New drawing";
    // Recorded from the last curve to the first, so each index is still valid when the step is
    // applied in order. Undo runs backwards: with three curves it inserts 0, 1 and then 2.
    for (std::size_t i = curves.size(); i-- > 0;)
        step.changes.push_back({static_cast<int>(i), std::move(curves[i]), std::nullopt});
    // The loop has moved the curves into the step, so the emptied objects must go before anything
    // reads them.
    curves.clear();
    currentCurve = -1;
    selected = -1;
    highlight = {};
    history.Record(std::move(step));
    ++revision;
    // The new drawing is untitled and has nothing unsaved; Undo brings the old one back.
    history.MarkSaved();
    askFileName = true;
    fileName.clear();
    host_.Invalidate();
}

// History changes curves in place and returns the step it took back, or null if there is none.
void CLomView::OnUndo() {
    const HistoryStep* step = history.Undo(curves);
    if (!step) return;
    // Only steps that carry a polygon setting change whether polygons are shown.
    if (step->polygonsBefore) showPolygons = *step->polygonsBefore;
    currentCurve = -1;
    // Must come after the curves were changed, as FollowSelection ends by checking the selection
    // against their new number. currentCurve is not followed but simply dropped.
    FollowSelection(*step, true);
    ++revision;
    Refresh();
}

// Mirror of OnUndo: it takes the step's later polygon setting and follows the selection through
// the changes in forward order.
void CLomView::OnRedo() {
    const HistoryStep* step = history.Redo(curves);
    if (!step) return;
    if (step->polygonsAfter) showPolygons = *step->polygonsAfter;
    currentCurve = -1;
    FollowSelection(*step, false);
    ++revision;
    Refresh();
}

}  // namespace lom
