/*
 * Holds the switches for what is shown about the curves, works out the readout and highlight, and
 * turns them into display lists. A setter returns early when nothing changes, and otherwise
 * reports through OverlayChanged for the picture and StateChanged for the rest of the program, as
 * far as each is concerned. The mouse arrives in device pixels, TrackReadout maps it to the world,
 * and Readout computes from that position on every call. The Fill methods serve the page and
 * partly the screen, while DrawAnalysis and DrawConstructions render to a surface and take the
 * combs, marks and comparison from memos whose keys must cover what those pictures depend on.
 */
#include "view/overlays.h"

#include <algorithm>
#include <cmath>

#include "analysis/differential.h"
#include "analysis/nearest.h"
#include "output/analysisplots.h"
#include "output/basispicture.h"
#include "output/drawingpicture.h"
#include "text/number.h"

namespace lom {

namespace {

const RgbColor kOldPolygon(150, 150, 150);
const RgbColor kNewPolygon(60, 60, 60);

// The gate for the parametrization comparison, asked both when it is switched on and whenever it
// is about to be shown.
bool Interpolates(const Curve& curve) {
    return curve.kind == CurveKind::Interpolation || curve.kind == CurveKind::Roeschel;
}

}  // namespace

// ---- Settings ----------------------------------------------------------------------------

void Overlays::SetShowComb(bool show) {
    if (show == showComb) return;
    showComb = show;
    core_.OverlayChanged();
    core_.StateChanged();
}

void Overlays::SetCombSettings(const CombSettings& settings) {
    CombSettings clean = settings;
    // Clamped before the comparison below: a request for 1 tooth becomes 2, and with 2 already set
    // nothing is reported as changed.
    clean.teeth = std::clamp(clean.teeth, 2, kMaxCombTeeth);
    // A zero, negative, infinite or NaN scale becomes no scale. NaN in particular must not be
    // stored, since it never equals itself and each later call would look like a change.
    if (clean.scale && !(std::isfinite(*clean.scale) && *clean.scale > 0.0)) clean.scale.reset();
    if (clean.teeth == combSettings.teeth && clean.scale == combSettings.scale) return;
    combSettings = clean;
    // Hidden combs need no repaint, but the settings have changed all the same.
    if (showComb) core_.OverlayChanged();
    core_.StateChanged();
}

void Overlays::SetCombForAll(bool all) {
    if (all == combForAll) return;
    combForAll = all;
    if (showComb) core_.OverlayChanged();
    core_.StateChanged();
}

void Overlays::SetShowContinuity(bool show) {
    if (show == showContinuity) return;
    showContinuity = show;
    core_.OverlayChanged();
    core_.StateChanged();
}

void Overlays::SetShowReadout(bool show) {
    if (show == showReadout) return;
    // The readout is active by the switch or by being held, so the picture changes only when the
    // two together change. Switching it on while held reports the state but repaints nothing.
    const bool was = ReadoutActive();
    showReadout = show;
    // The world position is not followed while the readout is off, so the last mouse position is
    // mapped now, before the repaint uses it.
    if (ReadoutActive() && !was) TrackReadout();
    if (ReadoutActive() != was) core_.OverlayChanged();
    core_.StateChanged();
}

void Overlays::SetReadoutHeld(bool held) {
    if (held == readoutHeld_) return;
    const bool was = ReadoutActive();
    readoutHeld_ = held;
    if (ReadoutActive() == was) return;
    if (ReadoutActive()) TrackReadout();
    core_.OverlayChanged();
}

void Overlays::SetConstructionAt(std::optional<double> t) {
    // The slider moves the split mode's parameter too.
    if (t) modes_.SetSplitParameter(*t);
    // Both modes get the value before the equality test, because they keep parameters of their own
    // that can differ from t even when constructionAt already equals it. An empty t leaves theirs
    // alone.
    if (t) modes_.SetKnotParameter(*t);
    if (t == constructionAt) return;
    constructionAt = t;
    core_.OverlayChanged();
}

void Overlays::SetMarkedParameter(std::optional<double> t) {
    if (t == markedAt) return;
    markedAt = t;
    core_.OverlayChanged();
}

void Overlays::SetHighlightedPoint(int index) {
    const Curve* c = core_.SelectedCurve();
    // An index outside the valid control points means no point: with 4 points, 0 to 3 are kept and
    // 4 becomes -1.
    const int valid =
        c && index >= 0 && index < static_cast<int>(c->ValidControlPoints().size()) ? index : -1;
    // Compared with what is shown, not with pointIndex_, which may still belong to a curve that is
    // no longer selected.
    if (valid == HighlightedPoint()) return;
    pointCurve_ = valid >= 0 ? core_.selection.selected : -1;
    pointIndex_ = valid;
    core_.OverlayChanged();
}

void Overlays::SetShowBasis(bool show) {
    if (show == showBasis) return;
    showBasis = show;
    // MouseAt stops updating the hovered point once the basis is hidden, so the highlight would
    // otherwise stay behind.
    if (!show) SetHighlightedPoint(-1);
}

void Overlays::ToggleComparison() {
    // Switching off comes before the checks, so it works with no curve or one of another kind
    // selected.
    if (compareParametrizations) {
        compareParametrizations = false;
        core_.OverlayChanged();
        return;
    }
    const Curve* c = core_.SelectedCurve();
    if (!c) {
        core_.statusMessage = "Select a curve first: click on it.";
        return;
    }
    if (!Interpolates(*c)) {
        core_.host.ShowMessage(
            "Compare Parametrizations applies to interpolation and Roeschel curves only.");
        return;
    }
    compareParametrizations = true;
    core_.OverlayChanged();
}

void Overlays::ShowReplacedPolygon(PointList3 polygon) {
    // Stamped with the selection and counts of this moment, so call it after the edit that
    // replaced the polygon; stamped earlier, the edit itself would make it out of date.
    oldPolygon_ = OldPolygon{std::move(polygon), core_.selection.selected, core_.ChangeCount(),
                             core_.selectionEpoch};
}

// ---- The mouse ---------------------------------------------------------------------------

void Overlays::MouseAt(int deviceX, int deviceY, bool idle) {
    // Kept even while the readout is off, so that switching it on can start at the cursor without
    // waiting for a move.
    lastMouseDevice_ = {deviceX, deviceY};
    if (ReadoutActive()) {
        TrackReadout();
        core_.OverlayChanged();
    }
    if (!idle || !showBasis || !core_.SelectedCurve()) return;
    // Mapping only: an idle view holds no surface.
    const Vector2 at = core_.DeviceToWorld(deviceX, deviceY);
    core_.ReleaseSurface();
    const int before = HighlightedPoint();
    // Away from all points the search gives -1, which also clears the highlight.
    SetHighlightedPoint(SelectedPointNear(at));
    if (HighlightedPoint() != before) core_.StateChanged();
}

void Overlays::TrackReadout() {
    if (!lastMouseDevice_) return;
    // Idle, the view holds no surface: the one taken for the mapping goes again.
    const bool held = core_.surface != nullptr;
    readoutAt_ = core_.DeviceToWorld(lastMouseDevice_->first, lastMouseDevice_->second);
    if (!held) core_.ReleaseSurface();
}

// ---- Readouts ----------------------------------------------------------------------------

std::optional<CurvatureReadout> Overlays::Readout() const {
    // No value means the readout is off or the mouse has not been seen yet; a value whose curve is
    // -1 means that no curve was found.
    if (!ReadoutActive() || !readoutAt_) return std::nullopt;
    CurvatureReadout readout;
    const int selected = core_.selection.selected;
    // A selected curve is read at whatever distance the mouse is. Only without a valid selection
    // does the first curve near the mouse take its place.
    int index = selected >= 0 && selected < static_cast<int>(core_.Curves().size()) ? selected : -1;
    if (index < 0) {
        const std::vector<int> near = core_.CurvesNear(*readoutAt_);
        index = near.empty() ? -1 : near.front();
    }
    if (index < 0) return readout;
    const Curve& curve = core_.ShownCurve(index);
    const std::optional<NearestPoint> nearest = NearestCurvePoint(curve, *readoutAt_);
    if (!nearest) return readout;
    readout.curve = index;
    readout.t = nearest->t;
    readout.point = nearest->point;
    const CurveGeometry g = GeometryAt(curve, nearest->t);
    // The order of the tests matters: without a regular point or a curvature there is no tangent
    // to speak of, and only after that does a missing circle mean straight. The radius stays 0 in
    // both cases.
    if (!g.Regular() || !g.curvature) {
        readout.kind = CurvatureReadout::Kind::NoTangent;
    } else if (const std::optional<OsculatingCircle> circle =
                   OsculatingCircleAt(curve, readout.t)) {
        readout.kind = CurvatureReadout::Kind::Curved;
        readout.radius = circle->radius;
    } else {
        readout.kind = CurvatureReadout::Kind::Straight;
    }
    return readout;
}

std::string Overlays::ReadoutText() const {
    const std::optional<CurvatureReadout> readout = Readout();
    if (!readout) return {};
    if (readout->kind == CurvatureReadout::Kind::NoCurve) return "No curve near the cursor";
    std::string text = "t = ";
    AppendFixed(text, readout->t, 4, 0);
    switch (readout->kind) {
        case CurvatureReadout::Kind::Curved:
            text += "   radius of curvature ";
            AppendFixed(text, readout->radius, 3, 0);
            text += " cm";
            break;
        case CurvatureReadout::Kind::Straight:
            text += "   straight here";
            break;
        // Only NoTangent gets here, as NoCurve has returned above.
        default:
            text += "   no tangent here";
            break;
    }
    return text;
}

int Overlays::HighlightedPoint() const {
    return pointCurve_ >= 0 && pointCurve_ == core_.selection.selected && core_.SelectedCurve()
               ? pointIndex_
               : -1;
}

int Overlays::SelectedPointNear(Vector2 w) const {
    const Curve* c = core_.SelectedCurve();
    if (!c) return -1;
    const std::span<const Vector3> points = c->ValidControlPoints();
    int best = -1;
    // Starting at the pick radius rules out points farther away. With <= a point exactly at the
    // radius counts and a tie goes to the later point: distances 0.2, 0.1 and 0.1 within a radius
    // of 0.3 give index 2.
    double bestDistance = core_.PickRadius();
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const double d = (points[static_cast<std::size_t>(i)].FromHomogeneous() - w).Length();
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::optional<double> Overlays::ShownParameter() const {
    // A running mode's own parameter goes before the slider's, so the construction follows what
    // that mode will use.
    if (modes_.InSplitMode()) return modes_.SplitParameter();
    if (modes_.InInsertKnotMode()) return modes_.KnotParameter();
    return constructionAt;
}

bool Overlays::ComparisonShown() const {
    const Curve* c = core_.SelectedCurve();
    // The kind is tested again because the switch outlives a change of selection: another kind of
    // curve hides the comparison without turning it off.
    return compareParametrizations && c && Interpolates(*c);
}

const PointList3* Overlays::ReplacedPolygon() const {
    // The curve index alone is not enough, since after an edit the same index can name another
    // curve. The pointer returned leads into oldPolygon_ and holds until the next
    // ShowReplacedPolygon.
    if (!oldPolygon_ || oldPolygon_->curve != core_.selection.selected ||
        oldPolygon_->change != core_.ChangeCount() ||
        oldPolygon_->selectionEpoch != core_.selectionEpoch)
        return nullptr;
    return &oldPolygon_->points;
}

// ---- Pictures ----------------------------------------------------------------------------

void Overlays::AddCombs(DisplayList& list) const {
    // One comb for the selected curve; with combForAll, or with nothing selected, every curve gets
    // one.
    if (const Curve* chosen = core_.SelectedCurve(); chosen && !combForAll) {
        AddComb(list, *chosen, combSettings);
        return;
    }
    for (std::size_t i = 0; i < core_.Curves().size(); ++i)
        AddComb(list, core_.ShownCurve(static_cast<int>(i)), combSettings);
}

const std::vector<ContinuityMark>& Overlays::Marks() const {
    // The selection's place in the key is fixed at -1, because the joins are marked for the whole
    // drawing and selecting a curve must not compute them again.
    const ShownKey key{core_.ChangeCount(), -1, core_.dragKind};
    return marks_.Get(key, [this] {
        const int current = core_.selection.current;
        const std::vector<Curve>& curves = core_.Curves();
        // Without a live curve at a valid index there is nothing to substitute, and the drawing's
        // own curves are marked.
        if (core_.dragKind == 0 || !core_.dragLive || current < 0 ||
            current >= static_cast<int>(curves.size()))
            return ContinuityMarks(curves);
        if (dragShownRevision_ != core_.drawing.Revision() || dragShown_.size() != curves.size()) {
            dragShown_ = curves;
            dragShownRevision_ = core_.drawing.Revision();
        }
        dragShown_[static_cast<std::size_t>(current)] = *core_.dragLive;
        return ContinuityMarks(dragShown_);
    });
}

void Overlays::FillReadout(DisplayList& list, double markerSize) const {
    const std::optional<CurvatureReadout> readout = Readout();
    if (!readout || readout->curve < 0) return;
    const Curve& curve = core_.ShownCurve(readout->curve);
    // The circle needs a finite radius, but the marker below is added for straight and tangentless
    // points too.
    if (readout->kind == CurvatureReadout::Kind::Curved)
        AddOsculatingCircle(list, curve, readout->t);
    list.AddShape(Marker(readout->point, Circle, 1, curve.color, RgbColor(White), markerSize));
}

void Overlays::FillConstruction(DisplayList& list, double markerSize) const {
    const Curve* chosen = core_.SelectedCurve();
    if (!chosen) return;
    // Added before the marked parameter, whose marker therefore lies on top.
    if (const std::optional<double> at = ShownParameter()) AddConstruction(list, *chosen, *at);
    if (markedAt) {
        const Vector2 at = chosen->PointAt(*markedAt);
        list.AddShape(Marker(at, Circle, 1, RgbColor(Red), RgbColor(Yellow), markerSize));
    }
}

void Overlays::FillConstructPage(DisplayList& list, double markerSize) const {
    const Curve* c = core_.SelectedCurve();
    if (!c) return;
    if (ComparisonShown()) {
        AddParametrizations(list, *c);
        // Paper has no text: the legend is the three colours in their order.
        const BoundingBox box = c->Samples()->bounds;
        // The swatches start 0.4 below the curve's box: with yMin at 2.0 they go to 1.6. An empty
        // box has no corner to place them by.
        if (!box.Empty()) AddParametrizationSwatches(list, {box.xMin, box.yMin - 0.4});
    }
    if (const PointList3* old = ReplacedPolygon())
        AddDashedPolygon(list, *old, kOldPolygon, markerSize);
    if (showBasis) {
        // The corner comes from the bounds of all curves, not just the selected one's.
        AddBasisPicture(list, *c, ShownParameter(),
                        BasisPictureCorner(DrawingBounds(core_.Curves(), true)));
    }
}

void Overlays::FillPage(DisplayList& list, double markerSize) const {
    // The order of these calls is the order in the list, so the combs come first and lie beneath
    // the rest.
    if (showComb) AddCombs(list);
    FillConstruction(list, markerSize);
    FillConstructPage(list, markerSize);
    FillReadout(list, markerSize);
    // Pages and files are true size.
    if (showContinuity) AddContinuityMarks(list, Marks());
}

void Overlays::DrawAnalysis(Surface& s) {
    Viewport& viewport = core_.viewport;
    const int selected = core_.selection.selected;
    if (showComb) {
        // The key names what AddCombs depends on. A new comb setting has to be added here too, or
        // the old picture would go on being shown.
        const auto key = std::tuple(core_.ChangeCount(), selected, core_.dragKind,
                                    combSettings.teeth, combSettings.scale, combForAll);
        viewport.RenderDisplayList(s, combs_.Get(key, [this] {
            DisplayList list;
            AddCombs(list);
            return list;
        }));
    }
    // Built anew at each draw: the readout follows the mouse and the sizes follow the screen
    // scale, neither of which a memo key here covers.
    DisplayList shown;
    const double markerSize = Marker::kSize * core_.ScreenScale();
    FillConstruction(shown, markerSize);
    FillReadout(shown, markerSize);
    // The labels keep their screen size, as markers do.
    if (showContinuity)
        AddContinuityMarks(shown, Marks(), kContinuityLabelSize * core_.ScreenScale());
    if (!shown.Empty()) viewport.RenderDisplayList(s, shown);
}

void Overlays::DrawConstructions(Surface& s) {
    const Curve* c = core_.SelectedCurve();
    if (!c) return;
    Viewport& viewport = core_.viewport;
    if (ComparisonShown()) {
        // The list contains no size taken from the screen scale, so the scale needs no place in
        // the key.
        const ShownKey key{core_.ChangeCount(), core_.selection.selected, 0};
        viewport.RenderDisplayList(s, comparison_.Get(key, [c] {
            DisplayList list;
            AddParametrizations(list, *c);
            return list;
        }));
    }
    if (const PointList3* old = ReplacedPolygon()) {
        DisplayList list;
        AddDashedPolygon(list, *old, kOldPolygon, Marker::kSize * core_.ScreenScale());
        // The new polygon beside it, even where the curve hides its own.
        PointList2 polygon = ControlPolygonOf(*c);
        polygon.color = kNewPolygon;
        polygon.lineWidth = 0.0;
        list.AddPolyline(polygon);
        viewport.RenderDisplayList(s, list);
    }
    if (const int point = HighlightedPoint(); point >= 0) {
        const Vector2 at = c->controlPoints.At(point).FromHomogeneous();
        // Drawn after the polygons and 1.6 times the usual marker size, so that it stands out from
        // the ordinary points.
        const Marker marker(at, Circle, 1, RgbColor(Red), RgbColor(Yellow),
                            1.6 * Marker::kSize * core_.ScreenScale());
        viewport.DrawMarker(s, marker, 1, 1);
    }
}

}  // namespace lom
