// CLomView: the Curve menu, exact conversions of the selected curve into Bezier curves
// (split at a parameter, degree raised, one Bezier curve per polynomial piece). Each one
// replaces the curve by its results as one step, or changes nothing and says why. The split
// runs as a mode (lomview_construct.cpp).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/conversion.h"
#include "io/drawinglimits.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

bool CLomView::IsConvertCommand(int command) {
    return command == cmd::kSplitBezier || command == cmd::kRaiseDegree ||
           command == cmd::kToBezierPieces;
}

void CLomView::OnConvert(int command) {
    const Curve* selectedCurve = SelectedCurve();
    if (!selectedCurve) {
        statusMessage = "Select a curve first: click on it.";
        return;
    }
    const Curve& curve = *selectedCurve;
    if (command != cmd::kToBezierPieces && curve.kind != CurveKind::Bezier) {
        host_.ShowMessage("This command works on Bezier curves only.");
        return;
    }
    std::vector<Curve> made;
    std::string error;
    std::string stepName;
    std::optional<PointList3> replacedPolygon;
    if (command == cmd::kSplitBezier) {
        // A mode: the construction follows the mouse or the slider until a click, Enter or
        // the dialog (a right click) splits (lomview_construct.cpp).
        StartSplitMode();
        return;
    }
    if (command == cmd::kRaiseDegree) {
        PointList3 old = curve.controlPoints;
        old.points.resize(static_cast<std::size_t>(std::clamp(curve.lastIndex + 1, 0, old.count)));
        old.count = static_cast<int>(old.points.size());
        replacedPolygon = std::move(old);
        CurveResult r = ElevateBezier(curve);
        error = r.error;
        if (r.ok) made.push_back(std::move(r.curve));
        stepName = "Raise degree";
    } else {
        if (curve.kind == CurveKind::Bezier) {
            host_.ShowMessage("This curve is a Bezier curve already.");
            return;
        }
        PiecesResult r = ToBezierPieces(curve);
        error = r.error;
        if (r.ok)
            for (BezierPiece& piece : r.pieces) made.push_back(std::move(piece.curve));
        stepName = "To Bezier pieces";
    }
    if (made.empty()) {
        host_.ShowMessage("Nothing was changed: " + (error.empty() ? "no curve came out" : error) +
                          ".");
        return;
    }
    const std::uint64_t before = ChangeCount();
    ReplaceSelectedBy(std::move(made), stepName);
    // The old polygon stays in view beside the new one until the next change.
    if (replacedPolygon && ChangeCount() != before)
        oldPolygon = {std::move(*replacedPolygon), selected, ChangeCount(), true};
}

void CLomView::ReplaceSelectedBy(std::vector<Curve> made, const std::string& stepName) {
    const int index = selected;
    const auto at = static_cast<std::ptrdiff_t>(index);
    std::vector<Curve> after = curves;
    after.erase(after.begin() + at);
    after.insert(after.begin() + at, made.begin(), made.end());
    if (std::string limit = CheckDrawingLimits(after); !limit.empty()) {
        host_.ShowMessage("Nothing was changed: " + limit + ".");
        return;
    }
    HistoryStep step;
    step.name = stepName;
    step.changes.push_back({index, curves[static_cast<std::size_t>(index)], made.front()});
    for (std::size_t k = 1; k < made.size(); ++k)
        step.changes.push_back({index + static_cast<int>(k), std::nullopt, made[k]});
    curves = std::move(after);
    // The selection stays on the first of the new curves; a later operation's curve moves
    // with the inserted ones.
    if (currentCurve > index) currentCurve += static_cast<int>(made.size()) - 1;
    Record(std::move(step));
    OverlayChanged();
}

}  // namespace lom
