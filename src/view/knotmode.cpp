// Insert Knot and Remove Knot as modes of the mode machine, and the knot commands that
// act at once on the selected curve.
#include "view/knotmode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/nearest.h"
#include "text/number.h"
#include "view/commands.h"

namespace lom {

namespace {

const RgbColor kOldPolygon(128, 128, 128);
const RgbColor kNewPolygon(0, 0, 255);
const RgbColor kTick(0, 128, 0);

const char* const kNurbsOnly =
    "This command works on NURBS curves only; Curve > To NURBS converts a curve.";

std::string Text(double v) {
    return SignificantText(v, 6);
}

void Show(ViewCore& core, const Result<>& done) {
    if (!done) core.host.ShowMessage(done.error);
}

// The error text must come without a closing period, since one is added here.
void Refuse(ViewCore& core, const std::string& error) {
    core.host.ShowMessage("Nothing was changed: " + error + ".");
}

// Puts the made curve in the selected slot as one undoable step. The result goes back to the
// caller, which passes it to Show so that a failure reaches the user.
Result<> ReplaceSelected(ViewCore& core, Curve made, const char* stepName) {
    DrawingEdit edit(stepName);
    edit.RefusedAs("Nothing was changed").Replace(core.selection.selected, std::move(made));
    return core.Apply(std::move(edit));
}

// The curve's direction at t, from points a little apart (a tick only needs its angle).
Vector2 DirectionAt(const Curve& c, double t) {
    // The step grows with the parameter range but is at least 1e-6: a range of 0 to 50 gives 5e-5.
    // At an end of the curve the clamping below leaves a one-sided difference, so the curve is not
    // evaluated outside its range.
    const double h = 1e-6 * std::max(1.0, c.tEnd - c.tStart);
    const double a = std::max(c.tStart, t - h);
    const double b = std::min(c.tEnd, t + h);
    const Vector2 d = c.PointAt(b) - c.PointAt(a);
    const double length = d.Length();
    // Where both points coincide there is no direction; the x axis stands in and avoids a division
    // by zero.
    return length > 0.0 ? (1.0 / length) * d : Vector2(1.0, 0.0);
}

// A dashed line: dashes and gaps of `dash` world units.
void DashedLine(Viewport& viewport, Surface& s, Vector2 from, Vector2 to, double dash) {
    const Vector2 d = to - from;
    const double length = d.Length();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(length > 0.0) || !(dash > 0.0)) return;
    // The line is cut into equal pieces no longer than `dash`, and every second one is drawn.
    // Length 1 with dash 0.3 gives 4 pieces of 0.25, drawn from 0 to 0.25 and from 0.5 to 0.75.
    // The cap of 2000 bounds the work on very long lines, whose pieces then become longer than
    // `dash`.
    const int pieces = static_cast<int>(std::min(2000.0, std::ceil(length / dash)));
    for (int i = 0; i < pieces; i += 2) {
        const double a = static_cast<double>(i) / pieces;
        const double b = std::min(1.0, static_cast<double>(i + 1) / pieces);
        viewport.MoveTo(s, from + a * d);
        viewport.LineTo(s, from + b * d);
    }
}

void SimplifySelected(ViewCore& core, ModeMachine& modes) {
    const Curve* c = core.SelectedCurve();
    const std::optional<double> tolerance = modes.AskKnotTolerance();
    if (!tolerance) return;
    // The selection is looked up again because a modal dialog ran in between; the earlier pointer
    // must not be relied on after it.
    c = core.SelectedCurve();
    if (!c || c->kind != CurveKind::Nurbs) return;
    Result<KnotRemoval> r = SimplifyKnots(*c, *tolerance);
    if (!r) {
        Refuse(core, r.error);
        return;
    }
    // With no knot removed the drawing is left alone, so no empty "Simplify" step reaches the
    // history.
    if (r.value.removed == 0) {
        core.statusMessage = "No knot can go within the tolerance of " + Text(*tolerance) + " cm.";
        core.StateChanged();
        return;
    }
    // The change count tells whether the edit really went in; the success message must not cover a
    // refusal. Only the curve is moved out of r.value, so `removed` and `distance` can still be
    // read afterwards.
    const std::uint64_t before = core.ChangeCount();
    Show(core, ReplaceSelected(core, std::move(r.value.curve), "Simplify"));
    if (core.ChangeCount() != before) {
        core.statusMessage = std::to_string(r.value.removed) +
                             " knots removed; the curve moved at most " + Text(r.value.distance) +
                             " cm.";
        core.StateChanged();
    }
}

}  // namespace

// Gives one tick per distinct knot inside the curve's parameter range, relying on equal knots
// standing next to each other. Knots 0, 0, 0, 0.5, 1, 1, 1 on the range 0 to 1 give ticks at 0
// (three times), 0.5 (once) and 1 (three times). Other curve kinds give an empty list.
std::vector<KnotTick> KnotTicks(const Curve& curve) {
    std::vector<KnotTick> ticks;
    if (curve.kind != CurveKind::Nurbs) return ticks;
    const std::vector<double>& u = curve.knotVector.data;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (i > 0 && u[i] == u[i - 1]) {
            // A repeated knot outside the range has no tick of its own, so the last tick is
            // checked before its count is raised.
            if (!ticks.empty() && ticks.back().t == u[i]) ++ticks.back().multiplicity;
            continue;
        }
        if (!(u[i] >= curve.tStart && u[i] <= curve.tEnd)) continue;
        ticks.push_back({u[i], 1, curve.PointAt(u[i])});
    }
    return ticks;
}

std::optional<KnotTick> InnerKnotNear(const Curve& curve, Vector2 w, double radius) {
    std::optional<KnotTick> best;
    // Starting from the radius makes it the pick limit, and a knot exactly at that distance still
    // counts. On a tie the later knot wins, as when the curve passes through one point twice.
    double bestDistance = radius;
    for (const KnotTick& tick : KnotTicks(curve)) {
        // The ends of the range are skipped, so a click there picks an inner knot nearby or
        // nothing.
        if (tick.t == curve.tStart || tick.t == curve.tEnd) continue;
        const double d = (tick.at - w).Length();
        if (d <= bestDistance) {
            bestDistance = d;
            best = tick;
        }
    }
    return best;
}

// Works out the insertion at the mode's current parameter without touching the drawing. It is
// empty outside the mode, without a selected NURBS curve, or when InsertKnot refuses the
// parameter.
std::optional<KnotInsertion> PendingKnotInsertion(const ViewCore& core, const ModeMachine& modes) {
    if (!modes.InInsertKnotMode()) return std::nullopt;
    const Curve* c = core.SelectedCurve();
    if (!c || c->kind != CurveKind::Nurbs) return std::nullopt;
    Result<KnotInsertion> r = InsertKnot(*c, modes.KnotParameter());
    if (!r) return std::nullopt;
    return std::move(r.value);
}

void KnotCommand(int command, ViewCore& core, ModeMachine& modes, Overlays& overlays) {
    const Curve* selected = core.SelectedCurve();
    if (!selected) {
        core.statusMessage = "Select a curve first: click on it.";
        core.StateChanged();
        return;
    }
    // Conversion is handled before the NURBS check below, because it is the one command here meant
    // for the other kinds.
    if (command == cmd::kToNurbs) {
        if (selected->kind == CurveKind::Nurbs) {
            core.host.ShowMessage("This curve is a NURBS curve already.");
            return;
        }
        Result<Curve> r = ToNurbs(*selected);
        if (!r) {
            Refuse(core, r.error);
            return;
        }
        Show(core, ReplaceSelected(core, std::move(r.value), "To NURBS"));
        return;
    }
    if (selected->kind != CurveKind::Nurbs) {
        core.host.ShowMessage(kNurbsOnly);
        return;
    }
    switch (command) {
        case cmd::kInsertKnot:
            modes.StartInsertKnot(overlays.constructionAt);
            break;
        case cmd::kRemoveKnot:
            modes.StartRemoveKnot();
            break;
        case cmd::kRefineKnots: {
            // The count is taken before the edit replaces the selected curve; `selected` is not
            // used after that.
            const int before = selected->knotVector.count;
            Result<Curve> r = RefineKnots(*selected);
            if (!r) {
                Refuse(core, r.error);
                return;
            }
            // Must be computed before the curve is moved into the edit. Going from 8 knots to 11
            // reports 3 inserted.
            const int added = r.value.knotVector.count - before;
            const std::uint64_t change = core.ChangeCount();
            Show(core, ReplaceSelected(core, std::move(r.value), "Refine knots"));
            if (core.ChangeCount() != change) {
                core.statusMessage = std::to_string(added) + " knots inserted.";
                core.StateChanged();
            }
            break;
        }
        case cmd::kSimplifyKnots:
            SimplifySelected(core, modes);
            break;
        default:
            break;
    }
}

// ---- The modes ---------------------------------------------------------------------------

const Curve* ModeMachine::SelectedNurbs() {
    const Curve* c = core_.SelectedCurve();
    return c && c->kind == CurveKind::Nurbs ? c : nullptr;
}

void ModeMachine::StartInsertKnot(std::optional<double> at) {
    const Curve* c = SelectedNurbs();
    if (!c) return;
    ResetInput();
    highlight_ = {};
    mode_ = InsertKnotAt;
    lastCommand_ = cmd::kInsertKnot;
    // The ends are knots of full multiplicity on a clamped curve: start inside.
    const bool inside = at && *at > c->tStart && *at < c->tEnd;
    knotAt_ = inside ? *at : 0.5 * (c->tStart + c->tEnd);
    core_.AcquireSurface();
    core_.cursor = ViewCursor::Cross;
    core_.statusMessage =
        "Insert knot: point at the curve or move the slider; a click on the curve or Enter "
        "inserts, a right click asks for t";
    core_.OverlayChanged();
}

void ModeMachine::StartRemoveKnot() {
    if (!SelectedNurbs()) return;
    ResetInput();
    highlight_ = {};
    mode_ = RemoveKnotPick;
    lastCommand_ = cmd::kRemoveKnot;
    core_.AcquireSurface();
    core_.cursor = ViewCursor::Arrow;
    core_.statusMessage = "Remove knot: click a knot tick of the curve";
    core_.OverlayChanged();
}

void ModeMachine::SetKnotParameter(double t) {
    const Curve* c = SelectedNurbs();
    // The negated range test also rejects NaN. An unchanged value returns early, so it causes no
    // redraw and no further notification.
    if (!InInsertKnotMode() || !c || !(t >= c->tStart && t <= c->tEnd) || t == knotAt_) return;
    knotAt_ = t;
    core_.OverlayChanged();
    core_.StateChanged();
}

void ModeMachine::KnotMoveTo(Vector2 w) {
    const Curve* c = SelectedNurbs();
    // The selection can be lost or change kind while the mode runs; the mode then ends, since it
    // has no curve to work on.
    if (!c) {
        Cancel();
        core_.StateChanged();
        return;
    }
    const std::optional<NearestPoint> nearest = NearestCurvePoint(*c, w);
    if (!nearest || nearest->t == knotAt_) return;
    knotAt_ = nearest->t;
    core_.OverlayChanged();
    core_.StateChanged();
}

// Takes the nearest point of the curve as the parameter, then inserts only if the click was within
// the pick radius of it. A miss still moves the marker to that parameter, which is why the overlay
// is redrawn.
void ModeMachine::KnotClickAt(Vector2 w) {
    const Curve* c = SelectedNurbs();
    if (!c) {
        Cancel();
        return;
    }
    const std::optional<NearestPoint> nearest = NearestCurvePoint(*c, w);
    if (!nearest) return;
    knotAt_ = nearest->t;
    if ((c->PointAt(knotAt_) - w).Length() > core_.PickRadius()) {
        core_.statusMessage = "Click on the curve to insert a knot there.";
        core_.OverlayChanged();
        return;
    }
    InsertKnotNow();
}

// Inserts at knotAt_, which the pointer, a click or SetKnotParameter has set before. A refusal by
// InsertKnot shows a message and leaves both the drawing and the mode as they were.
void ModeMachine::InsertKnotNow() {
    const Curve* c = SelectedNurbs();
    if (!c) {
        Cancel();
        return;
    }
    Result<KnotInsertion> r = InsertKnot(*c, knotAt_);
    if (!r) {
        core_.host.ShowMessage("Nothing was changed: " + r.error + ".");
        return;
    }
    // The multiplicity is the count before this insertion, so a new knot with 0 is reported as
    // occurring 1 time. It is read before the curve is moved out of the result.
    const int times = r.value.multiplicity + 1;
    const std::uint64_t before = core_.ChangeCount();
    DrawingEdit edit("Insert knot");
    edit.RefusedAs("Nothing was changed")
        .Replace(core_.selection.selected, std::move(r.value.curve));
    Apply(std::move(edit));
    if (core_.ChangeCount() != before) {
        // The mode goes on: the same t again raises the multiplicity.
        core_.statusMessage = "Knot " + Text(knotAt_) + " inserted; it occurs " +
                              std::to_string(times) + (times == 1 ? " time." : " times.");
        core_.OverlayChanged();
        core_.StateChanged();
    }
}

std::optional<double> ModeMachine::AskKnotTolerance() {
    const std::optional<double> chosen = core_.host.RunToleranceDialog(knotTolerance_);
    // A finite tolerance of zero or more becomes the initial value of the next dialog; Cancel
    // keeps the previous one.
    if (chosen && *chosen >= 0.0 && std::isfinite(*chosen)) knotTolerance_ = *chosen;
    return chosen;
}

void ModeMachine::RemoveKnotClickAt(Vector2 w) {
    const Curve* c = SelectedNurbs();
    if (!c) {
        Cancel();
        return;
    }
    const std::optional<KnotTick> tick = InnerKnotNear(*c, w, core_.PickRadius());
    if (!tick) {
        core_.statusMessage = "No inner knot within 3 mm of the click.";
        core_.StateChanged();
        return;
    }
    // The mode ends before the tolerance dialog opens. The tick is a copy, so its parameter
    // outlives the cancelled mode; a click that misses returns above and leaves the mode running.
    Cancel();
    RemoveKnotOfSelected(tick->t);
}

void ModeMachine::RemoveKnotOfSelected(double t) {
    if (!SelectedNurbs()) {
        core_.statusMessage = "Select a NURBS curve first: click on it.";
        core_.StateChanged();
        return;
    }
    const std::optional<double> tolerance = AskKnotTolerance();
    // Fetched only after the modal dialog has closed, so the pointer belongs to the selection as
    // it is now.
    const Curve* c = SelectedNurbs();
    if (!tolerance || !c) return;
    Result<KnotRemoval> r = RemoveKnot(*c, t, *tolerance);
    if (!r) {
        core_.host.ShowMessage("Nothing was changed: " + r.error + " cm.");
        return;
    }
    const KnotRemoval& done = r.value;
    // The text is built before the edit takes the curve out of the result, but shown only if the
    // drawing changed.
    const std::string text = "Knot " + Text(t) + " removed " + std::to_string(done.removed) +
                             (done.removed == 1 ? " time" : " times") +
                             "; the curve moved at most " + Text(done.distance) + " cm.";
    const std::uint64_t before = core_.ChangeCount();
    DrawingEdit edit("Remove knot");
    edit.RefusedAs("Nothing was changed")
        .Replace(core_.selection.selected, std::move(r.value.curve));
    Apply(std::move(edit));
    if (core_.ChangeCount() != before) {
        core_.statusMessage = text;
        core_.StateChanged();
    }
}

// Draws the knot ticks in both modes. Insert Knot adds a preview, recomputed from knotAt_ at each
// draw: the old control polygon dashed, the new one over it, and the ratios beside the new points.
// The drawing itself is not changed.
void ModeMachine::DrawKnotOverlay(Surface& s) {
    if (mode_ != InsertKnotAt && mode_ != RemoveKnotPick) return;
    const Curve* c = SelectedNurbs();
    if (!c) return;
    Viewport& viewport = core_.viewport;
    // Sizes follow the pick radius, so ticks keep their relation to the area in which a click
    // picks them.
    const double tick = core_.PickRadius() * 0.6;
    viewport.SelectPen(s, kTick, 0.035 * core_.ScreenScale());
    for (const KnotTick& k : KnotTicks(*c)) {
        const Vector2 d = DirectionAt(*c, k.t);
        // The direction turned by 90 degrees and scaled to half the tick: direction (1, 0) gives
        // (0, tick), a tick straight across the curve.
        const Vector2 n(-d.y * tick, d.x * tick);
        viewport.MoveTo(s, k.at - n);
        viewport.LineTo(s, k.at + n);
    }
    viewport.ReleasePen(s);
    if (mode_ != InsertKnotAt) return;

    Result<KnotInsertion> step = InsertKnot(*c, knotAt_);
    // When the insertion is refused the preview is left out, but the ticks and the parameter
    // marker are still drawn.
    if (step) {
        const KnotInsertion& b = step.value;
        viewport.SelectPen(s, kOldPolygon, 0.0);
        // The points are homogeneous, so they are projected to the plane before drawing. Starting
        // at 1 joins each point to the one before it, and an empty list draws nothing.
        for (std::size_t i = 1; i < b.oldPoints.size(); ++i)
            DashedLine(viewport, s, b.oldPoints[i - 1].FromHomogeneous(),
                       b.oldPoints[i].FromHomogeneous(), tick * 0.5);
        viewport.ReleasePen(s);
        PointList2 polygon(static_cast<int>(b.newPoints.size()), kNewPolygon, 0.025);
        for (std::size_t i = 0; i < b.newPoints.size(); ++i)
            polygon.At(static_cast<int>(i)) = b.newPoints[i].FromHomogeneous();
        viewport.DrawPointList(s, polygon);
        for (std::size_t j = 0; j < b.ratios.size(); ++j) {
            // Ratio j belongs to new point firstNew + j: with firstNew 2, the ratios go to points
            // 2, 3 and so on. The check below stops before the index leaves the list.
            const std::size_t i = static_cast<std::size_t>(b.firstNew) + j;
            if (i >= b.newPoints.size()) break;
            const Vector2 at = b.newPoints[i].FromHomogeneous();
            core_.DrawMarkerAt(s, at, kNewPolygon, RgbColor(White));
            LabelItem label{at + Vector2(tick, tick), SignificantText(b.ratios[j], 4), kNewPolygon,
                            0.3 * core_.ScreenScale()};
            viewport.DrawLabel(s, label);
        }
    }
    // Drawn last so that the polygons and labels do not cover the current parameter's point.
    core_.DrawMarkerAt(s, c->PointAt(knotAt_), RgbColor(Red), RgbColor(Yellow));
}

}  // namespace lom
