/*
 * Turns mouse clicks, moves, keys and typed points into edits of the drawing. mode_ decides what
 * an event means: above zero it is the kind of curve being entered point by point, below zero a
 * pick that waits for its click, and Idle is neither. A running drag is held in core_.dragKind
 * instead, with mode_ back at Idle. Entered points, the dragged copy and highlights live only in
 * the overlay until Apply hands a finished DrawingEdit to the core. Starting a mode acquires the
 * surface, so a way out of the mode has to release it, as Cancel, FinishInput and EndDrag do.
 */
#include "view/modemachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/conversion.h"
#include "analysis/nearest.h"
#include "view/commands.h"
#include "view/curveshift.h"
#include "view/groupedit.h"

namespace lom {

namespace {

// FinishInput puts the live curve itself into the drawing, so this sample count is also that of
// the finished curve, not just of a preview.
constexpr int kInputSamples = 401;
const RgbColor kRubberBand(128, 128, 128);
// A split at the very end gives a piece of no length: the mouse keeps this far inside.
constexpr double kSplitInset = 1e-3;

// The name of the history step for a newly entered curve. Kinds without a case of their own fall
// to the last name.
const char* NewCurveStepName(CurveKind kind) {
    switch (kind) {
        case CurveKind::Interpolation:
            return "New interpolation curve";
        case CurveKind::Bezier:
            return "New Bezier curve";
        case CurveKind::BSpline:
            return "New B-spline curve";
        case CurveKind::Nurbs:
            return "New NURBS curve";
        default:
            return "New Roeschel curve";
    }
}

// Kinds 1 to 4 rebuilt from moved control points with their own settings.
Curve Recomputed(const Curve& original, const PointList3& points) {
    // The settings come from the original, so only the points differ. Callers test HasPointGroups
    // first: kinds with point groups are not rebuilt this way but moved by MoveGroupMarker and
    // MoveGroupCurve.
    Curve c = original;
    c.Compute(points, original.Settings());
    return c;
}

// The parameter of the curve point nearest to w, held between 0.001 and 0.999: a mouse beyond the
// start, where the nearest t is 0, gives 0.001. If no nearest point is found, the start of the
// curve is taken and clamped likewise.
double SplitParameterNear(const Curve& curve, Vector2 w) {
    const std::optional<NearestPoint> nearest = NearestCurvePoint(curve, w);
    return std::clamp(nearest ? nearest->t : curve.tStart, kSplitInset, 1.0 - kSplitInset);
}

}  // namespace

int ModeMachine::ActiveCommand() const {
    // The drag is asked first because BeginDrag has already set mode_ to Idle, which would
    // otherwise answer 0 here.
    if (core_.dragKind != NoDrag)
        return core_.dragKind == PointDrag ? cmd::kDragPoint : cmd::kDragCurve;
    // NURBS has a command outside the consecutive run that the next line counts through: there
    // mode 1 gives kNewInterpolation itself and mode 2 the command after it.
    if (mode_ == static_cast<int>(CurveKind::Nurbs)) return cmd::kNewNurbs;
    if (mode_ > 0) return cmd::kNewInterpolation + mode_ - 1;
    if (mode_ < 0) return lastCommand_;
    return 0;
}

// Empties the point entry. An index of -1 stands for no point entered; lastInputIndex_, the point
// list with its count, and the live curve have to change together, since drawing relies on their
// agreement.
void ModeMachine::ResetInput() {
    lastInputIndex_ = -1;
    inputPoints_.Reset(0, RgbColor(Black), 0.025, 1);
    liveCurve_.reset();
}

// Hands the edit to the core and shows the reason if it is refused. The result tells the caller
// whether the drawing was changed.
bool ModeMachine::Apply(DrawingEdit edit, Repaint repaint) {
    Result<> done = core_.Apply(std::move(edit), repaint);
    if (!done) core_.host.ShowMessage(done.error);
    return static_cast<bool>(done);
}

// The index is the place of the curve after the edit. A refused edit leaves the selection alone,
// since that index might not exist then.
void ModeMachine::ApplyAndSelect(DrawingEdit edit, int index, Repaint repaint) {
    if (Apply(std::move(edit), repaint)) core_.Select(index);
}

// ---- Starting and ending a mode ----------------------------------------------------------

void ModeMachine::StartEntry(CurveKind kind) {
    // Asked before the reset below, which would hide that something was on screen. Without an
    // earlier mode or markers there is nothing to wipe out, and the repaint is saved.
    const bool hadOverlay = mode_ != Idle || !highlight_.markers.empty();
    ResetInput();
    continuationStep_ = 0;
    mode_ = static_cast<int>(kind);
    core_.AcquireSurface();
    lastCommand_ = kind == CurveKind::Nurbs ? cmd::kNewNurbs : cmd::kNewInterpolation + mode_ - 1;
    core_.cursor = ViewCursor::Cross;
    if (hadOverlay) core_.OverlayChanged();
}

// Readies a command that waits for a click on a curve or point. In an empty drawing there is
// nothing to pick, so the mode stays Idle and the surface is released rather than acquired.
void ModeMachine::StartPicking(int command, Mode mode) {
    const bool hadOverlay = mode_ != Idle;
    ResetInput();
    if (!core_.Curves().empty()) {
        mode_ = mode;
        if (mode == ContinueBezier) continuationStep_ = 0;
        core_.AcquireSurface();
    } else {
        mode_ = Idle;
        core_.ReleaseSurface();
    }
    core_.cursor = ViewCursor::Arrow;
    lastCommand_ = command;
    if (hadOverlay) core_.OverlayChanged();
}

// Drops the current mode without an edit from the points entered so far. The continuation and the
// measurement are wound up first, before ResetInput throws the input points away.
void ModeMachine::Cancel() {
    if (mode_ == ContinueBezier) EndContinuation();
    if (mode_ == MeasureLength) geometry.ResetMeasure();
    mode_ = Idle;
    ResetInput();
    highlight_ = {};
    core_.cursor = ViewCursor::Arrow;
    core_.ReleaseSurface();
    core_.OverlayChanged();
}

// Ends a drag as if the button had been released: the move made so far is kept as an edit, unlike
// CancelDrag, which drops it.
void ModeMachine::EndRunningDrag() {
    if (core_.dragKind > NoDrag) EndDrag();
}

// ---- Events ------------------------------------------------------------------------------

void ModeMachine::LeftDown(Vector2 w) {
    // Kept as the true mouse position, before snapping; the rubber band is drawn to it.
    mouseWorld_ = w;
    if (mode_ > 0) {
        core_.SnapToGrid(w);
        AppendInputPoint(w);
        return;
    }
    switch (mode_) {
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
        case InsertKnotAt:
            KnotClickAt(w);
            break;
        case RemoveKnotPick:
            RemoveKnotClickAt(w);
            break;
        case MeasureLength:
            geometry.MeasureAt(w);
            break;
        case TrimPiece:
            geometry.TrimAt(w);
            break;
        default:
            break;
    }
}

// Returns false when the click was used up here: to finish the entry, or to ask for a parameter.
// True leaves it to the caller, even after a continuation has been ended by it.
bool ModeMachine::RightDown() {
    if (mode_ > 0) {
        FinishInput();
        return false;
    }
    if (mode_ == SplitAtClick) {
        AskSplitParameter();
        return false;
    }
    if (mode_ == InsertKnotAt) {
        // A cancelled dialog gives no value, and then the knot position and the curve stay as they
        // are.
        if (const std::optional<double> t = core_.host.RunParameterDialog(knotAt_)) {
            knotAt_ = *t;
            InsertKnotNow();
        }
        core_.StateChanged();
        return false;
    }
    if (mode_ == ContinueBezier) EndContinuation();
    return true;
}

void ModeMachine::MoveTo(Vector2 w) {
    // A drag takes the move for itself and returns before mouseWorld_ is updated, as no rubber
    // band hangs on the mouse meanwhile.
    if (core_.dragKind == PointDrag || core_.dragKind == CurveDrag) {
        DragTo(w);
        return;
    }
    mouseWorld_ = w;
    if (mode_ == SplitAtClick) {
        SplitMoveTo(w);
        return;
    }
    if (mode_ == InsertKnotAt) {
        KnotMoveTo(w);
        return;
    }
    if (mode_ > 0 || (mode_ == ContinueBezier && continuationStep_ >= 2)) {
        // The rubber band follows the mouse.
        if (lastInputIndex_ >= 0) core_.OverlayChanged();
        return;
    }
    UpdateCursorAt(w);
}

void ModeMachine::LeftUp() {
    if (core_.dragKind > NoDrag) EndDrag();
}

// Returns true if the key was used. Escape gives up a running drag before it looks at the mode, so
// one press undoes one thing.
bool ModeMachine::Key(ViewKey key) {
    switch (key) {
        case ViewKey::Escape:
            if (core_.dragKind != NoDrag) {
                CancelDrag();
                return true;
            }
            if (mode_ != Idle) {
                Cancel();
                return true;
            }
            return false;
        case ViewKey::Enter:
            if (mode_ > 0) {
                FinishInput();
                return true;
            }
            if (mode_ == SplitAtClick) {
                SplitSelectedAt(splitAt_);
                return true;
            }
            if (mode_ == InsertKnotAt) {
                InsertKnotNow();
                return true;
            }
            if (mode_ == MeasureLength) return geometry.MeasureWhole();
            return false;
        case ViewKey::Backspace:
            if (mode_ > 0 && lastInputIndex_ >= 0) {
                // Takes back the last entered point. With three points the index goes from 2 to 1,
                // and two points remain in the list and in the count. Taking back the only one
                // gives -1 and an empty list, and the entry goes on.
                --lastInputIndex_;
                inputPoints_.points.resize(static_cast<std::size_t>(lastInputIndex_ + 1));
                inputPoints_.count = lastInputIndex_ + 1;
                RebuildLiveCurve();
                core_.OverlayChanged();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Typed coordinates are taken exactly as given, without the snap to the grid that a click gets in
// LeftDown. Outside point entry they are refused.
bool ModeMachine::AddTypedPoint(Vector2 w) {
    if (mode_ <= 0) return false;
    AppendInputPoint(w);
    return true;
}

// ---- Point entry -------------------------------------------------------------------------

void ModeMachine::AppendInputPoint(Vector2 w) {
    const int i = lastInputIndex_ + 1;
    // Cuts the list to the points entered so far, so that the new one lands at index i even if the
    // list was longer.
    inputPoints_.points.resize(static_cast<std::size_t>(i));
    inputPoints_.points.push_back(w.ToHomogeneous());
    inputPoints_.count = i + 1;
    lastInputIndex_ = i;
    RebuildLiveCurve();
    core_.OverlayChanged();
}

void ModeMachine::RebuildLiveCurve() {
    // One point makes no curve, so the live curve exists from the second point on, that is from
    // index 1. Taking points back below that removes it again.
    if (mode_ > 0 && lastInputIndex_ >= 1) {
        CurveSettings settings;
        settings.kind = InputKind();
        settings.sampleCount = kInputSamples;
        settings.color = RgbColor(Black);
        liveCurve_.emplace(inputPoints_, settings);
    } else {
        liveCurve_.reset();
    }
}

// Ends the entry and adds its curve. mode_ holds the kind and ResetInput drops the live curve, so
// both are taken out before these are cleared. With fewer than two points there is no curve, and
// the entry ends without an edit.
void ModeMachine::FinishInput() {
    const CurveKind kind = InputKind();
    std::optional<Curve> made = std::move(liveCurve_);
    mode_ = Idle;
    ResetInput();
    core_.cursor = ViewCursor::Arrow;
    core_.ReleaseSurface();
    if (made) {
        // A new curve goes behind the last one: with 3 curves it is inserted at index 3, which is
        // then also the index to select.
        const int end = static_cast<int>(core_.Curves().size());
        ApplyAndSelect(DrawingEdit(NewCurveStepName(kind)).Insert(end, std::move(*made)), end);
    }
    core_.OverlayChanged();
}

// ---- Picks -------------------------------------------------------------------------------

void ModeMachine::ReportMiss(bool points) {
    // In a drawing that has curves the mode stays on after a miss, so the next click tries again.
    core_.statusMessage = points ? "No control point within 3 mm of the click."
                                 : "No curve within 3 mm of the click.";
    // Nothing can ever be picked from an empty drawing: the command ends.
    if (core_.Curves().empty()) {
        mode_ = Idle;
        core_.ReleaseSurface();
    }
}

void ModeMachine::UpdateCursorAt(Vector2 w) {
    ViewCursor wanted = ViewCursor::Arrow;
    if (mode_ > 0) {
        wanted = ViewCursor::Cross;
    } else if (mode_ == ContinueBezier && continuationStep_ >= 2) {
        wanted = ViewCursor::Cross;
    } else if (mode_ < 0) {
        // These three modes pick control points, the others curves. The hand has to follow the
        // same division as the click handlers, or it would promise a hit that the click then
        // misses.
        const bool points = mode_ == DragPoint || mode_ == ChangeWeight || mode_ == ContinueBezier;
        const bool hit =
            points ? !core_.ControlPointsNear(w).empty() : !core_.CurvesNear(w).empty();
        if (hit) wanted = ViewCursor::PointingHand;
    }
    // Mouse moves come in great numbers; the state is reported only when the cursor really
    // changes.
    if (wanted != core_.cursor) {
        core_.cursor = wanted;
        core_.StateChanged();
    }
}

int ModeMachine::PickHighlighted(Vector2 w) {
    const int index = core_.CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return -1;
    }
    // Cleared as a whole first, so that markers or a leg from an earlier step do not stay beside
    // the new highlight.
    highlight_ = {};
    highlight_.curve = index;
    core_.OverlayChanged();
    return index;
}

void ModeMachine::PickSettingsAt(Vector2 w) {
    const int index = PickHighlighted(w);
    if (index < 0) return;

    // A copy, kept for the comparison after the dialog; if the rebuilt curve has the same
    // settings, no history step is made.
    const CurveSettings before = core_.Curves()[static_cast<std::size_t>(index)].Settings();
    const std::optional<SettingsDialogValues> chosen = core_.host.RunSettingsDialog(before);
    highlight_ = {};
    // The dialog is modal, but the drawing is looked up again rather than trusted.
    if (chosen && index < static_cast<int>(core_.Curves().size())) {
        Curve c = core_.Curves()[static_cast<std::size_t>(index)];
        CurveSettings v = *chosen;
        // No kind row selected (kinds without a row): the curve keeps its kind.
        if (v.kind < CurveKind::Interpolation || v.kind > CurveKind::HermiteRoeschel)
            v.kind = c.kind;
        // The sample count is taken from the curve, whatever the dialog returned.
        v.sampleCount = c.sampleCount;
        // Compute rewrites c, so its points are copied out first instead of being passed from the
        // curve under change.
        const PointList3 points = c.controlPoints;
        c.Compute(points, v);
        c.controlPoints.color = c.color;
        c.controlPoints.lineWidth = 0.025;
        if (c.Settings() != before) Apply(DrawingEdit("Settings").Replace(index, std::move(c)));
    }
    core_.ReleaseSurface();
    mode_ = Idle;
    core_.OverlayChanged();
}

// Asks for a new weight for the picked point. In the stored point x is the weight, and
// FromHomogeneous gives the position for the marker. The mode ends as soon as a point is hit, so a
// cancelled dialog ends the command too.
void ModeMachine::ChangeWeightAt(Vector2 w) {
    const ControlPointPick pick = core_.CycleControlPointPick(w);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    mode_ = Idle;
    core_.selection.current = pick.curve;
    pickedIndex_ = pick.point;
    const Vector3 before =
        core_.Curves()[static_cast<std::size_t>(pick.curve)].controlPoints.At(pickedIndex_);
    highlight_ = {};
    highlight_.markers.push_back(before.FromHomogeneous());
    core_.OverlayChanged();

    const std::optional<double> weight = core_.host.RunWeightDialog(before.x);
    highlight_ = {};
    const int current = core_.selection.current;
    if (weight && current >= 0 && current < static_cast<int>(core_.Curves().size())) {
        Curve c = core_.Curves()[static_cast<std::size_t>(current)];
        c.SetWeight(pickedIndex_, *weight);
        // Rebuilt from its points, the curve on screen is the one its file gives back (a
        // weight set in place can leave derived data a rounding apart from that).
        if (!HasPointGroups(c.kind)) c = Recomputed(c, c.controlPoints);
        // Compared after the rebuild: a weight that leaves the stored point as it was makes no
        // history step.
        if (!(c.controlPoints.At(pickedIndex_) == before))
            Apply(DrawingEdit("Change weight").Replace(current, std::move(c)));
    }
    core_.ReleaseSurface();
    core_.OverlayChanged();
}

// Adds a shifted copy of the picked curve at the end of the drawing and selects it. The copy is
// finished before the edit is applied, because picked refers into the curve list that the edit
// changes.
void ModeMachine::DuplicateCurveAt(Vector2 w) {
    const int index = core_.CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    mode_ = Idle;
    highlight_ = {};
    highlight_.curve = index;
    core_.OverlayChanged();
    const bool ok = core_.host.AskOkCancel("You want to duplicate this curve?");
    highlight_ = {};
    if (ok && index < static_cast<int>(core_.Curves().size())) {
        const Curve& picked = core_.Curves()[static_cast<std::size_t>(index)];
        Curve copy;
        if (picked.kind == CurveKind::Hermite || picked.kind == CurveKind::HermiteRoeschel) {
            // The general constructor has no group data for these kinds.
            copy.Assign(picked);
        } else {
            copy = Curve(picked.controlPoints, picked.Settings());
        }
        // Aside like a paste, so that the copy can be seen and picked.
        std::vector<Curve> placed;
        placed.push_back(MovedCurve(copy, kPasteOffset));
        PlacePasted(placed, core_.Curves());
        const int end = static_cast<int>(core_.Curves().size());
        ApplyAndSelect(DrawingEdit("Duplicate curve").Insert(end, std::move(placed.front())), end);
    }
    core_.ReleaseSurface();
    core_.OverlayChanged();
}

// The curve is highlighted while the question stands. Its index is checked against the list again
// afterwards, and either answer ends the mode; only a miss keeps it.
void ModeMachine::DeleteCurveAt(Vector2 w) {
    const int index = PickHighlighted(w);
    if (index < 0) return;
    const bool ok = core_.host.AskOkCancel("Do you really want to cancel this curve?");
    highlight_ = {};
    if (ok && index < static_cast<int>(core_.Curves().size()))
        Apply(DrawingEdit("Delete curve").Remove(index));
    core_.ReleaseSurface();
    mode_ = Idle;
    core_.OverlayChanged();
}

// ---- Drags -------------------------------------------------------------------------------

void ModeMachine::BeginDrag(int curveIndex, int kindOfDrag) {
    // EndDrag replaces the curve at this selection, so it has to be set to the dragged one here.
    core_.selection.current = curveIndex;
    const Curve& c = core_.Curves()[static_cast<std::size_t>(curveIndex)];
    // Two copies: the original stays untouched as the base of each step, the live one is what the
    // overlay shows. The curve in the drawing is not changed before EndDrag.
    core_.dragOriginal = c;
    core_.dragLive = c;
    core_.dragKind = kindOfDrag;
    mode_ = Idle;
    core_.cursor = ViewCursor::Dragging;
    // The picture leaves the curve out for as long as the overlay carries it.
    core_.PictureChanged();
    core_.OverlayChanged();
}

// A miss or a point that cannot be moved only sets a message and leaves the mode on for another
// click. pickedIndex_ must be set before the drag runs, as DragTo reads it.
void ModeMachine::StartPointDragAt(Vector2 w) {
    const ControlPointPick pick = core_.CycleControlPointPick(w);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    const Curve& c = core_.Curves()[static_cast<std::size_t>(pick.curve)];
    if (HasPointGroups(c.kind) && !CanMoveGroupMarker(c, pick.point)) {
        core_.statusMessage = "This point stands for nothing that can be moved.";
        return;
    }
    pickedIndex_ = pick.point;
    BeginDrag(pick.curve, PointDrag);
}

void ModeMachine::StartCurveDragAt(Vector2 w) {
    const int index = core_.CycleCurvePick(w);
    if (index < 0) {
        ReportMiss(false);
        return;
    }
    const Curve& c = core_.Curves()[static_cast<std::size_t>(index)];
    if (HasPointGroups(c.kind) && !CanMoveGroupCurve(c)) {
        core_.statusMessage = "This curve has no point data that can be moved.";
        return;
    }
    // The curve is held at its sample nearest the click.
    dragAnchor_ = c.NearestPoint(w);
    // The anchor is snapped as the mouse is in DragTo, so that the shift is taken between two
    // positions treated alike.
    core_.SnapToGrid(dragAnchor_);
    BeginDrag(index, CurveDrag);
}

// Each step is worked out from the original and the present mouse position, not from the step
// before, so rounding does not add up over a long drag.
void ModeMachine::DragTo(Vector2 w) {
    if (!core_.dragOriginal) return;
    ++core_.dragSteps;
    const Curve& original = *core_.dragOriginal;
    if (core_.dragKind == PointDrag) {
        core_.SnapToGrid(w);
        if (HasPointGroups(original.kind)) {
            core_.dragLive = MoveGroupMarker(original, pickedIndex_, w);
        } else if (pickedIndex_ >= 0 && pickedIndex_ < original.controlPoints.count) {
            PointList3 points = original.controlPoints;
            const double g = points.At(pickedIndex_).x;
            // Points are stored as weight, weight times x, weight times y. Moving a point of
            // weight 2 to (3, 4) stores {2, 6, 8}; the weight itself stays.
            points.At(pickedIndex_) = {g, g * w.x, g * w.y};
            core_.dragLive = Recomputed(original, points);
        }
    } else {
        Vector2 at = w;
        core_.SnapToGrid(at);
        const Vector2 delta = at - dragAnchor_;
        if (HasPointGroups(original.kind)) {
            core_.dragLive = MoveGroupCurve(original, delta);
        } else {
            PointList3 points = original.controlPoints;
            for (int i = 0; i < points.count; ++i) {
                Vector3& p = points.At(i);
                const double g = p.x;
                // The shift applies to the position, so the weight is divided out and multiplied
                // in again: {2, 6, 8} lies at (3, 4), and a shift by (1, 0) gives {2, 8, 8}.
                const Vector2 u = p.FromHomogeneous();
                p = {g, (u.x + delta.x) * g, (u.y + delta.y) * g};
            }
            core_.dragLive = Recomputed(original, points);
        }
    }
    core_.OverlayChanged();
}

void ModeMachine::EndDrag() {
    // Chosen before dragKind is cleared below, since the name depends on it.
    const char* name = core_.dragKind == PointDrag ? "Drag point" : "Drag curve";
    std::optional<Curve> live = std::move(core_.dragLive);
    std::optional<Curve> original = std::move(core_.dragOriginal);
    // Before the repaint, so that it never sees a drag half done.
    core_.dragKind = NoDrag;
    // Moving out of an optional does not empty it, so the reset is needed for the tests on
    // dragLive and dragOriginal to find nothing.
    core_.dragLive.reset();
    core_.dragOriginal.reset();
    core_.cursor = ViewCursor::Arrow;
    const int current = core_.selection.current;
    // A press and release without movement gives equal points and so no history step. Group points
    // are compared too, as curves with point groups carry data there.
    const bool moved = live && original &&
                       !(live->controlPoints.points == original->controlPoints.points &&
                         live->groupPoints.points == original->groupPoints.points);
    if (moved && current >= 0 && current < static_cast<int>(core_.Curves().size()))
        ApplyAndSelect(DrawingEdit(name).Replace(current, std::move(*live)), current, Repaint::Now);
    else
        core_.host.Refresh();  // the picture shows the curve again
    core_.OverlayChanged();
    core_.ReleaseSurface();
}

// The drawing still holds the untouched curve, so dropping both copies is enough and no edit is
// made. dragKind is cleared before PictureChanged, because the picture leaves the curve out while
// a drag runs.
void ModeMachine::CancelDrag() {
    // The curve is back where it was: a watcher that followed the drag must look again.
    ++core_.dragSteps;
    core_.dragKind = NoDrag;
    core_.dragLive.reset();
    core_.dragOriginal.reset();
    core_.cursor = ViewCursor::Arrow;
    core_.PictureChanged();
    core_.OverlayChanged();
    core_.ReleaseSurface();
}

// ---- Split at t by click -----------------------------------------------------------------

void ModeMachine::StartSplit(std::optional<double> at) {
    ResetInput();
    highlight_ = {};
    mode_ = SplitAtClick;
    lastCommand_ = cmd::kSplitBezier;
    // Without a given parameter the split starts in the middle, at 0.5; a given 0 becomes 0.001
    // and a given 1 becomes 0.999.
    splitAt_ = std::clamp(at.value_or(0.5), kSplitInset, 1.0 - kSplitInset);
    core_.AcquireSurface();
    core_.cursor = ViewCursor::Cross;
    core_.statusMessage =
        "Split at t: point at the curve or move the slider; a click on the curve or Enter "
        "splits, a right click asks for t";
    core_.OverlayChanged();
}

void ModeMachine::SetSplitParameter(double t) {
    // Ends of the range are refused, not clamped. Written as a negated range test, the condition
    // turns away NaN as well. An unchanged value returns early and causes no repaint.
    if (!InSplitMode() || !(t > 0.0 && t < 1.0) || t == splitAt_) return;
    splitAt_ = t;
    core_.OverlayChanged();
}

// The selection can change while the mode is on, so it is tested anew at each move; without a
// selected Bezier curve the mode is cancelled.
void ModeMachine::SplitMoveTo(Vector2 w) {
    const Curve* c = core_.SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        Cancel();
        core_.StateChanged();
        return;
    }
    const double t = SplitParameterNear(*c, w);
    if (t == splitAt_) return;
    splitAt_ = t;
    core_.OverlayChanged();
    core_.StateChanged();
}

void ModeMachine::SplitClickAt(Vector2 w) {
    const Curve* c = core_.SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        Cancel();
        return;
    }
    const double t = SplitParameterNear(*c, w);
    // A nearest point exists even for a far click, so the distance decides. A click outside the
    // pick radius only moves the marked parameter there and asks for another click.
    if ((c->PointAt(t) - w).Length() > core_.PickRadius()) {
        splitAt_ = t;
        core_.statusMessage = "Click on the curve to split it there.";
        core_.OverlayChanged();
        return;
    }
    SplitSelectedAt(t);
}

void ModeMachine::AskSplitParameter() {
    if (!InSplitMode()) return;
    const std::optional<double> t = core_.host.RunParameterDialog(splitAt_);
    if (t) SplitSelectedAt(*t);
    core_.StateChanged();
}

void ModeMachine::SplitSelectedAt(double t) {
    const Curve* c = core_.SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        Cancel();
        return;
    }
    // Split before the mode is cancelled: if it fails, the message is shown and the mode stays on
    // for another parameter.
    SplitResult r = SplitBezier(*c, t);
    if (!r.ok) {
        core_.host.ShowMessage("Nothing was changed: " +
                               (r.error.empty() ? std::string("no curve came out") : r.error) +
                               ".");
        return;
    }
    Cancel();
    core_.statusMessage.clear();
    const int index = core_.selection.selected;
    DrawingEdit edit("Split at parameter");
    // With curve 2 selected, the first piece takes place 2 and the second goes in at 3, moving
    // later curves up by one. Both are in one edit, so a single history step covers the split.
    edit.Replace(index, std::move(r.first)).Insert(index + 1, std::move(r.second));
    Apply(std::move(edit.RefusedAs("Nothing was changed")));
}

// ---- The overlay -------------------------------------------------------------------------

void ModeMachine::DrawOverlay(Surface& s) {
    const std::vector<Curve>& curves = core_.Curves();
    Viewport& viewport = core_.viewport;
    if (highlight_.curve >= 0 && highlight_.curve < static_cast<int>(curves.size()))
        core_.DrawCurveIn(s, curves[static_cast<std::size_t>(highlight_.curve)], RgbColor(Yellow),
                          true);

    if (core_.dragKind != NoDrag && core_.dragLive) {
        const Curve& c = *core_.dragLive;
        core_.DrawCurveIn(s, c, c.color, false);
        PointList3 points = c.controlPoints;
        points.color = kRubberBand;
        points.lineWidth = 0.025;
        core_.DrawPointsPolygon(s, points, c.kind, c.shape);
    }

    if (mode_ > 0) {
        if (liveCurve_) core_.DrawCurveIn(s, *liveCurve_, liveCurve_->color, false);
        if ((InputKind() == CurveKind::Bezier || InputKind() == CurveKind::BSpline ||
             InputKind() == CurveKind::Nurbs) &&
            lastInputIndex_ >= 1) {
            // The control polygon needs two points, hence the index of at least 1. An index of 2
            // means three corners, so the list is made one larger than the index.
            PointList2 edges(lastInputIndex_ + 1, RgbColor(Black), 0.035);
            for (int i = 0; i <= lastInputIndex_; ++i)
                edges.At(i) = inputPoints_.At(i).FromHomogeneous();
            viewport.DrawPointList(s, edges);
        }
    }
    const bool continuing = mode_ == ContinueBezier && continuationStep_ >= 2;
    if (continuing) {
        // The step can run ahead of the points present: at step 3 with three points the last
        // usable index is 2. The smaller of the two keeps the loop inside the list.
        const int last = std::min(continuationStep_, inputPoints_.count - 1);
        PointList2 leg(last + 1, RgbColor(Yellow), 0.035);
        for (int i = 0; i <= last; ++i) leg.At(i) = inputPoints_.At(i).FromHomogeneous();
        viewport.DrawPointList(s, leg);
    }
    if (!highlight_.leg.empty()) {
        PointList2 leg(static_cast<int>(highlight_.leg.size()), RgbColor(Yellow), 0.035);
        leg.points = highlight_.leg;
        viewport.DrawPointList(s, leg);
    }
    // The point the rubber band starts from: the last of the continuation or of the entry, or -1
    // if neither is running, which also means no band.
    const int lastEntered = continuing ? std::min(continuationStep_, inputPoints_.count - 1)
                                       : (mode_ > 0 ? lastInputIndex_ : -1);
    // mouseWorld_ is empty until a mouse position has come in, for example when the first points
    // are typed; then there is no end to draw the band to.
    if (lastEntered >= 0 && mouseWorld_) {
        const Vector2 from = inputPoints_.At(lastEntered).FromHomogeneous();
        viewport.SelectPen(s, kRubberBand, 0.0);
        viewport.MoveTo(s, from);
        viewport.LineTo(s, *mouseWorld_);
        viewport.ReleasePen(s);
    }
    if (mode_ > 0) {
        for (int i = 0; i <= lastInputIndex_; ++i)
            core_.DrawMarkerAt(s, inputPoints_.At(i).FromHomogeneous(), RgbColor(Black),
                               RgbColor(White));
    }
    if (continuing) {
        for (int i = 0; i <= lastEntered; ++i)
            core_.DrawMarkerAt(s, inputPoints_.At(i).FromHomogeneous(), RgbColor(Red),
                               RgbColor(Yellow));
    }
    for (Vector2 m : highlight_.markers) core_.DrawMarkerAt(s, m, RgbColor(Red), RgbColor(Yellow));
    DrawKnotOverlay(s);
}

}  // namespace lom
