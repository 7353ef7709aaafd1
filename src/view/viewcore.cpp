/*
 * Carries edits, selection, picking and drawing for the editor around one drawing and one
 * selection. Apply, Undo, Redo and ResetDrawing copy the selection, change the drawing, move the
 * selection along and finish in Notify, which compares the copy with the new state to decide what
 * the host hears. Picks and caches are tied to the drawing's revision, so an edit outdates them
 * without an explicit reset. While a drag runs, its live curve stands beside the drawing, and
 * ShownCurve and FillDrawing take account of it.
 */
#include "view/viewcore.h"

#include <algorithm>
#include <cmath>

#include "output/drawingpicture.h"

namespace lom {

namespace {

// Stands in when a host cannot supply a surface, so that mapping never goes through a
// null pointer.
class NullSurface : public Surface {
  public:
    void SetMappingMode(int) override {}
    DeviceSize LogicalToDeviceSize(int, int) const override { return {}; }
    void SetViewportOrigin(int, int) override {}
    // Passes the coordinates through unchanged, so DeviceToWorld still gets a point to hand to the
    // viewport.
    LogicalPoint DeviceToLogical(int x, int y) const override { return {x, y}; }
    void MoveTo(LogicalPoint) override {}
    void LineTo(LogicalPoint) override {}
    void SelectPen(RgbColor, int) override {}
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>&, RgbColor) override {}
};

// Two clicks this close (a millimetre on the screen) count as the same place.
constexpr double kSamePlace = 0.1;

}  // namespace

// ---- The edit path -----------------------------------------------------------------------

Result<> ViewCore::Apply(DrawingEdit edit, Repaint repaint) {
    // Copied before the edit because Follow overwrites the selection, and Notify needs the old
    // indices to tell whether it moved.
    const Selection before = selection;
    Result<const HistoryStep*> applied = drawing.Apply(std::move(edit));
    if (!applied) return Result<>::Failure(std::move(applied.error));
    // An edit can succeed without a history step; then the selection stays and the host is told
    // nothing.
    if (const HistoryStep* step = applied.value) {
        selection.Follow(*step, false, Curves().size());
        Notify(ChangeOf(*step, false), repaint, before.selected, before.current);
    }
    return Result<>::Success();
}

void ViewCore::Undo() {
    const Selection before = selection;
    const HistoryStep* step = drawing.Undo();
    if (!step) return;
    // Set before Notify, whose immediate refresh would otherwise be asked for with the old polygon
    // setting. A step without a stored setting leaves the switch alone.
    if (step->polygonsBefore) showPolygons = *step->polygonsBefore;
    // Cleared before Follow, so that the index of a curve current before the undo is not carried
    // into the restored drawing.
    selection.current = -1;
    selection.Follow(*step, true, Curves().size());
    Notify(ChangeOf(*step, true), Repaint::Now, before.selected, before.current);
}

void ViewCore::Redo() {
    const Selection before = selection;
    const HistoryStep* step = drawing.Redo();
    if (!step) return;
    if (step->polygonsAfter) showPolygons = *step->polygonsAfter;
    selection.current = -1;
    selection.Follow(*step, false, Curves().size());
    Notify(ChangeOf(*step, false), Repaint::Now, before.selected, before.current);
}

void ViewCore::ResetDrawing(std::vector<Curve> curves) {
    const Selection before = selection;
    // The drag ends before the curves are replaced; otherwise ShownCurve could still return the
    // old drawing's live curve for an index of the new one.
    dragKind = 0;
    dragLive.reset();
    dragOriginal.reset();
    drawing.Reset(std::move(curves));
    selection = {};
    Host::DrawingChange change;
    change.all = true;
    Notify(change, Repaint::Now, before.selected, before.current);
}

// Expects the selection in its final state, with the indices from before the change as arguments.
// The epoch grows only when the selected index differs; a change of the current curve alone still
// updates the overlay and tells the host.
void ViewCore::Notify(const Host::DrawingChange& change, Repaint repaint, int selectedBefore,
                      int currentBefore) {
    if (repaint == Repaint::Now)
        host.Refresh();
    else
        host.Invalidate();
    host.DrawingChanged(change);
    if (selection.selected != selectedBefore || selection.current != currentBefore) {
        if (selection.selected != selectedBefore) ++selectionEpoch;
        OverlayChanged();
        host.SelectionChanged();
    }
}

// ---- Selection ---------------------------------------------------------------------------

void ViewCore::Select(int index) {
    // An index outside the drawing deselects, so -1 and a stale index have the same effect.
    const int valid = index >= 0 && index < static_cast<int>(Curves().size()) ? index : -1;
    if (valid == selection.selected) return;
    selection.selected = valid;
    ++selectionEpoch;
    OverlayChanged();
    StateChanged();
    host.SelectionChanged();
}

// The pointer leads into the drawing or the live drag curve, so use it at once and don't keep it
// across an edit or a drag step.
const Curve* ViewCore::SelectedCurve() const {
    const int s = selection.selected;
    if (s < 0 || s >= static_cast<int>(Curves().size())) return nullptr;
    return &ShownCurve(s);
}

// The index is not checked here: unless it is the dragged curve's, it must lie within Curves().
// SelectedCurve checks before it calls.
const Curve& ViewCore::ShownCurve(int index) const {
    if (dragKind != 0 && dragLive && selection.current == index) return *dragLive;
    return Curves()[static_cast<std::size_t>(index)];
}

// ---- The surface and the mapping ----------------------------------------------------------

void ViewCore::AcquireSurface() {
    surface = host.AcquireSurface();
    if (!surface) surface = std::make_unique<NullSurface>();
    PrepareSurface(*surface);
}

Surface& ViewCore::Client() {
    if (!surface) AcquireSurface();
    return *surface;
}

// The surface maps with the window's zoom and scroll position.
Vector2 ViewCore::DeviceToWorld(int deviceX, int deviceY) {
    const LogicalPoint l = Client().DeviceToLogical(deviceX, deviceY);
    return viewport.ToWorld(l.x, l.y);
}

// With 0.1 world centimetres per screen millimetre the radius is 0.3; at twice that zoom, with
// 0.05, it is 0.15, so the reach on the screen stays the same.
double ViewCore::PickRadius() const {
    constexpr double kPickMm = 3.0;
    return kPickMm * host.WorldCmPerScreenMm();
}

// Shrinks world sizes as the zoom grows: 0.05 world centimetres per screen millimetre gives 0.5. A
// zero, negative or non-finite result falls back to 1, so markers keep a usable size.
double ViewCore::ScreenScale() const {
    if (printing || onPage) return 1.0;
    constexpr double kTrueSize = 0.1;  // world centimetres per millimetre at 100 %
    const double scale = host.WorldCmPerScreenMm() / kTrueSize;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

void ViewCore::SnapToGrid(Vector2& p) const {
    if (!showGrid) return;
    const double s = gridSpacing;
    auto snap = [s](double a) {
        // Rounds to the nearest grid line, halves upward, also below zero. With spacing 0.5, 0.75
        // gives q = 1.5 and snaps to 1.0, while -0.75 gives q = -1.5, floor -2, and snaps to -0.5.
        // The spacing must not be zero, since it divides here.
        const double q = a / s;
        const double f = std::floor(q);
        return q - f < 0.5 ? f * s : (f + 1.0) * s;
    };
    p.x = snap(p.x);
    p.y = snap(p.y);
}

// ---- Picking -----------------------------------------------------------------------------

std::vector<int> ViewCore::CurvesNear(Vector2 p) const {
    // Keyed by the drawing's revision and built from Curves(), so the steps of a drag neither
    // rebuild the index nor move the dragged curve in it.
    const PickIndex& index = pickIndex_.Get(drawing.Revision(), [this] {
        PickIndex built;
        built.Build(Curves());
        return built;
    });
    const std::vector<std::pair<double, int>> found = index.Near(p, PickRadius());
    std::vector<int> result;
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

std::vector<ControlPointPick> ViewCore::ControlPointsNear(Vector2 p) const {
    const double reach = PickRadius();
    std::vector<std::pair<double, ControlPointPick>> found;
    const std::vector<Curve>& curves = Curves();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        const std::span<const Vector3> points = c.ValidControlPoints();
        for (std::size_t j = 0; j < points.size(); ++j) {
            // Control points are stored weighted, so they are projected to the plane before
            // measuring. A distance that is not a number fails the comparison and never reaches
            // the sort.
            const double d = (points[j].FromHomogeneous() - p).Length();
            if (d <= reach) found.push_back({d, {static_cast<int>(i), static_cast<int>(j)}});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ControlPointPick> result;
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

// Repeated clicks at one place walk through the candidates: with three near, the ranks run 0, 1,
// 2, 0. An edit, a click elsewhere or a control point pick in between starts again at the nearest.
// Returns -1 when nothing is near, which also forgets the last pick.
int ViewCore::CycleCurvePick(Vector2 p) {
    const std::vector<int> near = CurvesNear(p);
    if (near.empty()) {
        lastPick_ = {};
        return -1;
    }
    int rank = 0;
    const std::uint64_t revision = drawing.Revision();
    if (lastPick_.rank >= 0 && !lastPick_.points && lastPick_.revision == revision &&
        (p - lastPick_.at).Length() <= kSamePlace)
        rank = (lastPick_.rank + 1) % static_cast<int>(near.size());
    lastPick_ = {p, revision, rank, false};
    return near[static_cast<std::size_t>(rank)];
}

// Shares lastPick_ with CycleCurvePick; the points flag keeps a rank counted among curves from
// being continued among control points.
ControlPointPick ViewCore::CycleControlPointPick(Vector2 p) {
    const std::vector<ControlPointPick> near = ControlPointsNear(p);
    if (near.empty()) {
        lastPick_ = {};
        return {};
    }
    int rank = 0;
    const std::uint64_t revision = drawing.Revision();
    if (lastPick_.rank >= 0 && lastPick_.points && lastPick_.revision == revision &&
        (p - lastPick_.at).Length() <= kSamePlace)
        rank = (lastPick_.rank + 1) % static_cast<int>(near.size());
    lastPick_ = {p, revision, rank, true};
    return near[static_cast<std::size_t>(rank)];
}

// ---- Drawing helpers ---------------------------------------------------------------------

namespace {

void DrawPolygon(ViewCore& core, Surface& s, const ControlPolygon& polygon, RgbColor markers) {
    // The line goes first, so that the white-filled markers cover it where they meet.
    if (polygon.line && polygon.markers > 0) core.viewport.DrawPointList(s, polygon.points);
    for (int i = 0; i < polygon.markers; ++i)
        core.DrawMarkerAt(s, polygon.points.At(i), markers, RgbColor(White));
}

}  // namespace

void ViewCore::DrawPointsPolygon(Surface& s, const PointList3& points, CurveKind kind,
                                 CurveShape shape) {
    DrawPolygon(*this, s, ControlPolygonFor(points, points.count, kind, shape), points.color);
}

void ViewCore::DrawControlPolygon(Surface& s, const Curve& curve) {
    if (curve.showPolygon) DrawPolygon(*this, s, ControlPolygonFor(curve), curve.color);
}

void ViewCore::DrawCurveIn(Surface& s, const Curve& curve, RgbColor color, bool withPolygon) {
    // Held for the whole call, so the samples stay alive while the polyline is drawn.
    const std::shared_ptr<const SampledPolyline> samples = curve.Samples();
    viewport.DrawPolyline(s, samples->points, color, curve.lineWidth);
    if (!withPolygon || !curve.showPolygon) return;
    // Recoloured on a copy, because the curve itself is const and must keep its own colour.
    PointList3 points = curve.controlPoints;
    points.color = color;
    DrawPolygon(*this, s, ControlPolygonFor(points, curve.lastIndex + 1, curve.kind, curve.shape),
                color);
}

void ViewCore::FillDrawing(DisplayList& list, double markerSize) const {
    const std::vector<Curve>& curves = Curves();
    const int held = selection.current;
    // With no drag, or no valid held index, the drawing's own curves are passed on without
    // copying. Past this test there is at least one curve, so the size() - 1 below cannot wrap.
    if (dragKind == 0 || held < 0 || held >= static_cast<int>(curves.size())) {
        AddDrawing(list, curves, CurveSamples::Shared, markerSize);
        return;
    }
    std::vector<Curve> shown;
    shown.reserve(curves.size() - 1);
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (static_cast<int>(i) != held) shown.push_back(curves[i]);
    AddDrawing(list, shown, CurveSamples::Shared, markerSize);
}

void ViewCore::DrawMarkerAt(Surface& s, Vector2 at, RgbColor outline, RgbColor fill) {
    // The scale offsets the zoom, so a marker keeps its size on the screen; when printing or on a
    // page it is 1.
    const Marker marker(at, Circle, 1, outline, fill, Marker::kSize * ScreenScale());
    viewport.DrawMarker(s, marker, 1, 1);
}

}  // namespace lom
