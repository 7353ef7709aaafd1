// CLomView: constructions beside the drawing: the control point whose blending function the
// basis plot points at, the basis picture on pages, the three parametrizations of an
// interpolating curve, Split at t by click with the construction following the mouse, and
// the polygon Raise Degree replaced.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/conversion.h"
#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/basispicture.h"
#include "output/drawingpicture.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

// Keeps the state of several helper pictures for the selected curve and draws them in two ways.
// Mouse moves, clicks and commands set the highlighted point, the split parameter and the
// comparison flag, then report an overlay change. FillConstructPage and DrawConstructOverlay later
// read that state, for a page and for the screen. What is remembered carries the curve index it
// was made for, or is checked against the present curve when read, so a changed selection hides it
// without a reset.
const RgbColor kOldPolygon(150, 150, 150);
const RgbColor kNewPolygon(60, 60, 60);
// A split at the very end gives a piece of no length: the mouse keeps this far inside.
constexpr double kSplitInset = 1e-3;
// Each step keeps about 0.618 of the bracket, so 40 steps shrink it by a factor of about 4e-9: a
// bracket 0.01 wide ends near 4e-11.
constexpr int kRefineSteps = 40;

bool Interpolates(const Curve& curve) {
    return curve.kind == CurveKind::Interpolation || curve.kind == CurveKind::Roeschel;
}

// The parameter of the curve point nearest to w: the nearest sample, then a golden-section
// search between its neighbours.
double NearestParameter(const Curve& curve, Vector2 w) {
    // Sample i and parameter i belong together, and the shorter of the two lists sets the range,
    // so neither is read past its end.
    const std::shared_ptr<const SampledPolyline> samples = curve.Samples();
    const std::vector<double> ts = SampleParameters(curve);
    const std::size_t n = std::min(ts.size(), samples->points.size());
    if (n == 0) return curve.tStart;
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double d = (samples->points[i] - w).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // At either end the missing neighbour is replaced by the end sample itself: best = 0 searches
    // from ts[0] to ts[1], and a single sample gives a bracket of no width.
    double a = ts[best > 0 ? best - 1 : 0];
    double b = ts[best + 1 < n ? best + 1 : n - 1];
    const auto distance = [&](double t) { return (curve.PointAt(t) - w).Length(); };
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < kRefineSteps; ++k) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        // The search takes the distance to have one minimum within the bracket. The coarse pass
        // has to come first, because a curve that loops can have several nearby minima along its
        // whole length.
        if (distance(c) < distance(d)) {
            b = d;
        } else {
            a = c;
        }
    }
    return (a + b) / 2.0;
}

}  // namespace

// ---- The basis: the highlighted point and the picture -----------------------------------

void CLomView::SetHighlightedPoint(int index) {
    const Curve* c = SelectedCurve();
    // Any index outside the control points in use becomes -1, which means no highlight.
    const int valid =
        c && index >= 0 && index <= std::min(c->lastIndex, c->controlPoints.count - 1) ? index : -1;
    // The comparison uses the visible highlight, not pointIndex, so a point remembered for another
    // curve counts as none.
    if (valid == HighlightedPoint()) return;
    pointCurve = valid >= 0 ? selected : -1;
    pointIndex = valid;
    OverlayChanged();
}

int CLomView::HighlightedPoint() const {
    return pointCurve >= 0 && pointCurve == selected && SelectedCurve() ? pointIndex : -1;
}

int CLomView::SelectedPointNear(Vector2 w) const {
    const Curve* c = SelectedCurve();
    if (!c) return -1;
    const int last = std::min(c->lastIndex, c->controlPoints.count - 1);
    int best = -1;
    // Starting from the pick radius makes farther points lose at once. With <= a point exactly on
    // the radius still counts, and of two coinciding points the later index wins.
    double bestDistance = PickRadius();
    for (int i = 0; i <= last; ++i) {
        const double d = (c->controlPoints.At(i).FromHomogeneous() - w).Length();
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// SetHighlightedPoint reports only the overlay. The state change is reported here, and only if the
// highlight really moved, so plain mouse motion stays cheap.
void CLomView::HoverAt(Vector2 w) {
    const int before = HighlightedPoint();
    SetHighlightedPoint(SelectedPointNear(w));
    if (HighlightedPoint() != before) StateChanged();
}

void CLomView::SetShowBasis(bool show) {
    if (show == showBasis) return;
    showBasis = show;
    if (!show) SetHighlightedPoint(-1);
}

std::optional<double> CLomView::ShownParameter() const {
    if (InSplitMode()) return splitAt;
    return constructionAt;
}

// ---- Compare Parametrizations ------------------------------------------------------------

void CLomView::OnCompareParametrizations() {
    // Switching off is tested before the selection, so it works with no curve selected or with one
    // of another kind.
    if (compareParametrizations) {
        compareParametrizations = false;
        OverlayChanged();
        return;
    }
    const Curve* c = SelectedCurve();
    if (!c) {
        statusMessage = "Select a curve first: click on it.";
        return;
    }
    if (!Interpolates(*c)) {
        host_.ShowMessage(
            "Compare Parametrizations applies to interpolation and Roeschel curves only.");
        return;
    }
    compareParametrizations = true;
    OverlayChanged();
}

// The flag outlives a change of selection: the comparison disappears on a Bezier curve and is back
// once an interpolating one is selected.
bool CLomView::ComparisonShown() const {
    const Curve* c = SelectedCurve();
    return compareParametrizations && c && Interpolates(*c);
}

// ---- Split at t by click -----------------------------------------------------------------

bool CLomView::KeepsSplitMode(int command) {
    // A command not listed answers false, so a new one that should leave the split running must be
    // added here.
    switch (command) {
        case cmd::kRefresh:
        case cmd::kControlPolygons:
        case cmd::kGrid:
        case cmd::kCurvatureComb:
        case cmd::kCompareParametrizations:
        case cmd::kFileSave:
        case cmd::kSaveAs:
        case cmd::kExportEps:
        case cmd::kEditCopy:
            return true;
        default:
            return false;
    }
}

void CLomView::StartSplitMode() {
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    lastInputIndex = -1;
    liveCurve.reset();
    highlight = {};
    mode = SplitAtClick;
    lastCommand = cmd::kSplitBezier;
    // Starts at the construction's parameter if there is one, else at 0.5; a construction at 0
    // starts at 0.001.
    splitAt = std::clamp(constructionAt.value_or(0.5), kSplitInset, 1.0 - kSplitInset);
    AcquireSurface();
    cursor = ViewCursor::Cross;
    statusMessage =
        "Split at t: point at the curve or move the slider; a click on the curve or Enter "
        "splits, a right click asks for t";
    OverlayChanged();
}

void CLomView::SplitMoveTo(Vector2 w) {
    const Curve* c = SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        CancelMode();
        StateChanged();
        return;
    }
    const double t = std::clamp(NearestParameter(*c, w), kSplitInset, 1.0 - kSplitInset);
    // Past an end of the curve the clamp can give the same value again and again, and then nothing
    // is redrawn.
    if (t == splitAt) return;
    splitAt = t;
    OverlayChanged();
    StateChanged();
}

void CLomView::SplitClickAt(Vector2 w) {
    const Curve* c = SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        CancelMode();
        return;
    }
    const double t = std::clamp(NearestParameter(*c, w), kSplitInset, 1.0 - kSplitInset);
    // The distance is measured to the clamped point, the one that would be split. A click farther
    // off moves the construction there and leaves the mode running.
    if ((c->PointAt(t) - w).Length() > PickRadius()) {
        splitAt = t;
        statusMessage = "Click on the curve to split it there.";
        OverlayChanged();
        return;
    }
    SplitSelectedAt(t);
}

void CLomView::AskSplitParameter() {
    if (!InSplitMode()) return;
    // The entered value is passed on without the inset used for the mouse. An empty answer leaves
    // the mode and splitAt as they were.
    const std::optional<double> t = host_.RunParameterDialog(splitAt);
    if (t) SplitSelectedAt(*t);
    StateChanged();
}

void CLomView::SplitSelectedAt(double t) {
    const Curve* c = SelectedCurve();
    if (!c || c->kind != CurveKind::Bezier) {
        CancelMode();
        return;
    }
    SplitResult r = SplitBezier(*c, t);
    // A refused split returns before CancelMode, so the user can try another parameter.
    if (!r.ok) {
        host_.ShowMessage("Nothing was changed: " +
                          (r.error.empty() ? std::string("no curve came out") : r.error) + ".");
        return;
    }
    // Both pieces are already held in r, so the mode can end before the curve is replaced.
    // ReplaceSelectedBy may still refuse because of the drawing limits; the mode is over even
    // then.
    CancelMode();
    statusMessage.clear();
    ReplaceSelectedBy({std::move(r.first), std::move(r.second)}, "Split at parameter");
}

// ---- What is drawn -----------------------------------------------------------------------

const PointList3* CLomView::ReplacedPolygon() const {
    // The stored change count makes the polygon lapse at the next change, with nobody having to
    // clear it.
    if (!oldPolygon.valid || oldPolygon.curve != selected || oldPolygon.change != ChangeCount())
        return nullptr;
    return &oldPolygon.points;
}

void CLomView::FillConstructPage(DisplayList& list, double markerSize) const {
    const Curve* c = SelectedCurve();
    if (!c) return;
    if (ComparisonShown()) {
        AddParametrizations(list, *c);
        // Paper has no text: the legend is the three colours in their order.
        const BoundingBox box = c->Samples()->bounds;
        // The swatches start 0.4 below the lower left corner of the curve's bounds: a corner at
        // (2, 3) puts them at (2, 2.6).
        if (!box.Empty()) AddParametrizationSwatches(list, {box.xMin, box.yMin - 0.4});
    }
    if (const PointList3* old = ReplacedPolygon())
        AddDashedPolygon(list, *old, kOldPolygon, markerSize);
    if (showBasis) {
        AddBasisPicture(list, *c, ShownParameter(),
                        BasisPictureCorner(DrawingBounds(curves, true)));
    }
}

void CLomView::DrawConstructOverlay(Surface& s) {
    const Curve* c = SelectedCurve();
    if (!c) return;
    if (ComparisonShown()) {
        // The list is rebuilt only when the change count or the selection differs from the stored
        // one, so redraws that follow the mouse reuse it.
        if (!comparisonCache.valid || comparisonCache.change != ChangeCount() ||
            comparisonCache.selection != selected) {
            comparisonCache.list = DisplayList();
            AddParametrizations(comparisonCache.list, *c);
            comparisonCache.change = ChangeCount();
            comparisonCache.selection = selected;
            comparisonCache.valid = true;
        }
        viewport.RenderDisplayList(s, comparisonCache.list);
    }
    if (const PointList3* old = ReplacedPolygon()) {
        DisplayList list;
        AddDashedPolygon(list, *old, kOldPolygon, Marker::kSize * ScreenScale());
        // The new polygon beside it, even where the curve hides its own.
        PointList2 polygon(0, kNewPolygon, 0.0);
        for (int i = 0; i <= std::min(c->lastIndex, c->controlPoints.count - 1); ++i)
            polygon.points.push_back(c->controlPoints.At(i).FromHomogeneous());
        // The points were appended directly to the vector, so the count has to be brought into
        // line before the list is drawn.
        polygon.count = static_cast<int>(polygon.points.size());
        list.AddPolyline(polygon);
        viewport.RenderDisplayList(s, list);
    }
    if (const int point = HighlightedPoint(); point >= 0) {
        const Vector2 at = c->controlPoints.At(point).FromHomogeneous();
        // Drawn last and 1.6 times the normal marker size, so it stands out over the polygons.
        const Marker marker(at, Circle, 1, RgbColor(Red), RgbColor(Yellow),
                            1.6 * Marker::kSize * ScreenScale());
        viewport.DrawMarker(s, marker, 1, 1);
    }
}

}  // namespace lom
