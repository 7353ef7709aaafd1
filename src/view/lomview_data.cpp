// CLomView: the selection, edits of a curve's data by number, typed points, and the
// clipboard commands (Copy, Cut, Paste, Delete). The clipboard's forms are the host's; the
// view only hands over and takes curves, and checks what a paste would make of the drawing.
#include <algorithm>

#include "io/drawinglimits.h"
#include "view/curveshift.h"
#include "view/lomview.h"

namespace lom {

namespace {

const RgbColor kSelectionColor(0, 120, 215);
// The selection is drawn this much wider than the curve, so that it shows around it.
constexpr double kSelectionExtraWidth = 0.04;

}  // namespace

void CLomView::Select(int index) {
    const int valid = index >= 0 && index < static_cast<int>(curves.size()) ? index : -1;
    if (valid == selected) return;
    selected = valid;
    oldPolygon.valid = false;  // Raise Degree's old polygon goes with the selection
    OverlayChanged();
    StateChanged();
}

const Curve* CLomView::SelectedCurve() const {
    if (selected < 0 || selected >= static_cast<int>(curves.size())) return nullptr;
    if (dragKind != NoDrag && dragLive && currentCurve == selected) return &*dragLive;
    return &curves[static_cast<std::size_t>(selected)];
}

void CLomView::SelectAt(Vector2 w) {
    // The pick cycles like the commands' picks: a second click at the same place takes the
    // next curve in reach.
    Select(CycleCurvePick(w));
}

bool CLomView::StepSelection(int step) {
    if (mode != Idle || dragKind != NoDrag || curves.empty()) return false;
    const int n = static_cast<int>(curves.size());
    if (selected < 0)
        Select(step > 0 ? 0 : n - 1);
    else
        Select(((selected + step) % n + n) % n);
    return true;
}

void CLomView::FollowSelection(const HistoryStep& step, bool undone) {
    // The slots the step inserted and erased, in the order History applied them.
    const auto follow = [this](const CurveChange& c, bool inserted) {
        if (selected < 0) return;
        if (inserted) {
            if (c.index <= selected) ++selected;
        } else if (c.index == selected) {
            selected = -1;
        } else if (c.index < selected) {
            --selected;
        }
    };
    if (undone) {
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            if (!(it->before && it->after)) follow(*it, it->before.has_value());
    } else {
        for (const CurveChange& c : step.changes)
            if (!(c.before && c.after)) follow(c, c.after.has_value());
    }
    if (selected >= static_cast<int>(curves.size())) selected = -1;
}

void CLomView::DrawSelection(Surface& s) {
    const Curve* c = SelectedCurve();
    if (!c) return;
    viewport.DrawPolyline(s, c->Samples()->points, kSelectionColor,
                          c->lineWidth + kSelectionExtraWidth);
    const int last = std::min(c->lastIndex, c->controlPoints.count - 1);
    for (int i = 0; i <= last; ++i)
        DrawMarkerAt(s, c->controlPoints.At(i).FromHomogeneous(), kSelectionColor, RgbColor(White));
}

std::string CLomView::ReplaceCurveData(int index, const Curve& curve) {
    EndRunningDrag();
    if (index < 0 || index >= static_cast<int>(curves.size()))
        return "This curve is no longer in the drawing.";
    std::vector<Curve> after = curves;
    after[static_cast<std::size_t>(index)] = curve;
    if (std::string limit = CheckDrawingLimits(after); !limit.empty())
        return "The change was not made: " + limit + ".";
    HistoryStep step;
    step.name = "Edit curve data";
    step.changes.push_back({index, curves[static_cast<std::size_t>(index)], curve});
    curves = std::move(after);
    Record(std::move(step));
    StateChanged();
    return {};
}

bool CLomView::AddTypedPoint(Vector2 w) {
    if (mode <= 0) return false;
    statusMessage.clear();
    AppendInputPoint(w);
    StateChanged();
    return true;
}

void CLomView::OnCopy() {
    const Curve* c = SelectedCurve();
    if (!c) {
        statusMessage = "Select a curve first: click on it.";
        return;
    }
    host_.PutCurvesOnClipboard({*c});
}

void CLomView::OnCut() {
    const Curve* c = SelectedCurve();
    if (!c) {
        statusMessage = "Select a curve first: click on it.";
        return;
    }
    host_.PutCurvesOnClipboard({*c});
    RemoveSelected("Cut");
}

void CLomView::OnDeleteSelection() {
    if (!SelectedCurve()) {
        statusMessage = "Select a curve first: click on it.";
        return;
    }
    RemoveSelected("Delete curve");
}

void CLomView::RemoveSelected(const std::string& stepName) {
    const int index = selected;
    HistoryStep step;
    step.name = stepName;
    step.changes.push_back({index, curves[static_cast<std::size_t>(index)], std::nullopt});
    curves.erase(curves.begin() + index);
    selected = -1;
    if (currentCurve == index)
        currentCurve = -1;
    else if (currentCurve > index)
        --currentCurve;
    Record(std::move(step));
    OverlayChanged();
}

void CLomView::OnPaste() {
    ClipboardCurves paste = host_.CurvesFromClipboard();
    if (!paste.error.empty() || paste.curves.empty()) {
        host_.ShowMessage(paste.error.empty() ? "The clipboard holds no curves." : paste.error);
        return;
    }
    std::vector<Curve> after = curves;
    after.insert(after.end(), paste.curves.begin(), paste.curves.end());
    if (std::string limit = CheckDrawingLimits(after); !limit.empty()) {
        host_.ShowMessage("Nothing was pasted: " + limit + ".");
        return;
    }
    // Moving a curve aside changes nothing the limits count.
    PlacePasted(paste.curves, curves);
    std::copy(paste.curves.begin(), paste.curves.end(),
              after.begin() + static_cast<std::ptrdiff_t>(curves.size()));
    HistoryStep step;
    step.name = "Paste";
    for (std::size_t i = curves.size(); i < after.size(); ++i)
        step.changes.push_back({static_cast<int>(i), std::nullopt, after[i]});
    curves = std::move(after);
    selected = static_cast<int>(curves.size()) - 1;
    Record(std::move(step));
    OverlayChanged();
}

}  // namespace lom
