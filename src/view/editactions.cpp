/*
 * Carries out the clipboard commands and the exact conversions on the selected curve. Each command
 * that alters the drawing collects its operations in one DrawingEdit and hands it to core.Apply,
 * so the whole command is a single step in the history. A missing selection is told in the status
 * bar; refusals and failed conversions go through host.ShowMessage. Splitting changes nothing
 * here: it only starts a mode in the ModeMachine.
 */
#include "view/editactions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/conversion.h"
#include "view/commands.h"
#include "view/curveshift.h"

namespace lom {

namespace {

const char* const kSelectFirst = "Select a curve first: click on it.";

void Show(ViewCore& core, const Result<>& done) {
    if (!done) core.host.ShowMessage(done.error);
}

// Puts `made` (at least one curve) in place of the selected curve as one step; the
// selection stays on the first of them.
Result<> ReplaceSelectedBy(ViewCore& core, std::vector<Curve> made, const char* stepName) {
    // Operations apply in order, so each further piece goes one slot behind the one before: with
    // index 4 and three pieces the edit replaces 4, then inserts at 5 and 6.
    const int index = core.selection.selected;
    DrawingEdit edit(stepName);
    edit.RefusedAs("Nothing was changed").Replace(index, std::move(made.front()));
    for (std::size_t k = 1; k < made.size(); ++k)
        edit.Insert(index + static_cast<int>(k), std::move(made[k]));
    return core.Apply(std::move(edit));
}

}  // namespace

void CopySelected(ViewCore& core) {
    const Curve* c = core.SelectedCurve();
    if (!c) {
        core.statusMessage = kSelectFirst;
        return;
    }
    core.host.PutCurvesOnClipboard({*c});
}

void CutSelected(ViewCore& core) {
    const Curve* c = core.SelectedCurve();
    if (!c) {
        core.statusMessage = kSelectFirst;
        return;
    }
    // The clipboard gets its copy before the removal, because `c` may no longer be valid once
    // Apply has changed the drawing.
    core.host.PutCurvesOnClipboard({*c});
    Show(core, core.Apply(DrawingEdit("Cut").Remove(core.selection.selected)));
}

void DeleteSelected(ViewCore& core) {
    if (!core.SelectedCurve()) {
        core.statusMessage = kSelectFirst;
        return;
    }
    Show(core, core.Apply(DrawingEdit("Delete curve").Remove(core.selection.selected)));
}

void Paste(ViewCore& core) {
    ClipboardCurves paste = core.host.CurvesFromClipboard();
    if (!paste.error.empty() || paste.curves.empty()) {
        core.host.ShowMessage(paste.error.empty() ? "The clipboard holds no curves." : paste.error);
        return;
    }
    // Moving a curve aside changes nothing the limits count.
    PlacePasted(paste.curves, core.Curves());
    DrawingEdit edit("Paste");
    edit.RefusedAs("Nothing was pasted");
    // Each insertion lengthens the list by one, so the growing index is the end of the list when
    // its turn comes: five curves and two pasted ones give slots 5 and 6.
    int at = static_cast<int>(core.Curves().size());
    for (Curve& c : paste.curves) edit.Insert(at++, std::move(c));
    if (Result<> done = core.Apply(std::move(edit)); !done) {
        core.host.ShowMessage(done.error);
        return;
    }
    core.Select(static_cast<int>(core.Curves().size()) - 1);
    // The curves were moved out one by one, but the vector keeps its size, so the count is still
    // right.
    const std::size_t count = paste.curves.size();
    core.statusMessage = "Pasted " + std::to_string(count) + (count == 1 ? " curve" : " curves") +
                         (paste.skipped.empty() ? "." : "; " + paste.skipped + ".");
}

void Convert(int command, ViewCore& core, ModeMachine& modes, Overlays& overlays) {
    const Curve* selected = core.SelectedCurve();
    if (!selected) {
        core.statusMessage = kSelectFirst;
        return;
    }
    const Curve& curve = *selected;
    if (command != cmd::kToBezierPieces && curve.kind != CurveKind::Bezier) {
        core.host.ShowMessage("This command works on Bezier curves only.");
        return;
    }
    if (command == cmd::kSplitBezier) {
        modes.StartSplit(overlays.constructionAt);
        return;
    }
    std::vector<Curve> made;
    std::string error;
    const char* stepName = "To Bezier pieces";
    std::optional<PointList3> replacedPolygon;
    if (command == cmd::kRaiseDegree) {
        // The old polygon is copied now, as the edit replaces the curve that `curve` refers to.
        // Only the valid control points are taken, and the count is set to match them.
        const std::span<const Vector3> valid = curve.ValidControlPoints();
        PointList3 old = curve.controlPoints;
        old.points.assign(valid.begin(), valid.end());
        old.count = static_cast<int>(old.points.size());
        replacedPolygon = std::move(old);
        CurveResult r = ElevateBezier(curve);
        error = r.error;
        if (r.ok) made.push_back(std::move(r.curve));
        stepName = "Raise degree";
    } else {
        if (curve.kind == CurveKind::Bezier) {
            core.host.ShowMessage("This curve is a Bezier curve already.");
            return;
        }
        PiecesResult r = ToBezierPieces(curve);
        error = r.error;
        if (r.ok)
            for (BezierPiece& piece : r.pieces) made.push_back(std::move(piece.curve));
    }
    // ReplaceSelectedBy takes the front of the list, so an empty result must end here, with or
    // without an error text.
    if (made.empty()) {
        core.host.ShowMessage(
            "Nothing was changed: " + (error.empty() ? "no curve came out" : error) + ".");
        return;
    }
    // Show consumes the result, so the change count tells whether the edit went through; after a
    // refusal no old polygon is shown.
    const std::uint64_t before = core.ChangeCount();
    Show(core, ReplaceSelectedBy(core, std::move(made), stepName));
    if (replacedPolygon && core.ChangeCount() != before)
        overlays.ShowReplacedPolygon(std::move(*replacedPolygon));
}

}  // namespace lom
