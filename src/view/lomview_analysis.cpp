// CLomView: what is shown about the curves beside the drawing: the curvature comb, the
// construction at the parameter of the parameter dock, and the point the curvature plot
// points at. All of it is overlay on screen and part of the page when printed or exported.
#include "output/analysispicture.h"
#include "view/lomview.h"

namespace lom {

void CLomView::SetShowComb(bool show) {
    if (show == showComb) return;
    showComb = show;
    OverlayChanged();
    StateChanged();
}

void CLomView::SetConstructionAt(std::optional<double> t) {
    // The slider moves the split mode's parameter too.
    if (InSplitMode() && t && *t > 0.0 && *t < 1.0 && *t != splitAt) {
        splitAt = *t;
        OverlayChanged();
    }
    if (t == constructionAt) return;
    constructionAt = t;
    OverlayChanged();
}

void CLomView::SetMarkedParameter(std::optional<double> t) {
    if (t == markedAt) return;
    markedAt = t;
    OverlayChanged();
}

void CLomView::AddCombs(DisplayList& list) const {
    if (const Curve* chosen = SelectedCurve()) {
        AddComb(list, *chosen);
        return;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const bool dragged = dragKind != NoDrag && dragLive && currentCurve == static_cast<int>(i);
        AddComb(list, dragged ? *dragLive : curves[i]);
    }
}

const DisplayList& CLomView::CachedCombs() const {
    if (!combCache.valid || combCache.change != ChangeCount() || combCache.selection != selected ||
        combCache.dragKind != dragKind) {
        combCache.list = DisplayList();
        AddCombs(combCache.list);
        combCache.change = ChangeCount();
        combCache.selection = selected;
        combCache.dragKind = dragKind;
        combCache.valid = true;
    }
    return combCache.list;
}

void CLomView::FillAnalysisList(DisplayList& list, double markerSize) const {
    if (showComb) AddCombs(list);
    FillConstruction(list, markerSize);
    FillConstructPage(list, markerSize);
}

void CLomView::FillConstruction(DisplayList& list, double markerSize) const {
    const Curve* chosen = SelectedCurve();
    if (!chosen) return;
    if (const std::optional<double> at = ShownParameter()) AddConstruction(list, *chosen, *at);
    if (markedAt) {
        const Vector2 at = chosen->PointAt(*markedAt);
        list.AddShape(Marker(at, Circle, 1, RgbColor(Red), RgbColor(Yellow), markerSize));
    }
}

}  // namespace lom
