// CLomView: what is shown about the curves beside the drawing: the curvature comb and its
// settings, the continuity marks of the joins, the curvature readout at the mouse, the
// construction at the parameter of the parameter dock, and the point the curvature plot
// points at. All of it is overlay on screen and part of the page when printed or exported.
#include <algorithm>
#include <cmath>

#include "analysis/differential.h"
#include "output/analysispicture.h"
#include "text/number.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

// Keeps the analysis settings and turns them into shapes. A setter returns early when nothing
// changes; otherwise it stores the value, drops a cache that depended on it and reports the
// change. DrawAnalysisOverlay draws the result on the screen and FillAnalysisList puts it on
// pages, sharing the fill functions. Combs and continuity marks are cached for the screen, while
// readout and construction are worked out on each draw. During a drag the live curve stands in for
// the stored one. The command test and the handler must agree, since the handler exports whatever
// it does not name.
bool CLomView::IsAnalysisCommand(int command) {
    switch (command) {
        case cmd::kCombSettings:
        case cmd::kContinuityMarks:
        case cmd::kCurvatureReadout:
        case cmd::kExportSvg:
        case cmd::kExportPdf:
        case cmd::kExportPng:
            return true;
        default:
            return false;
    }
}

void CLomView::OnAnalysisCommand(int command) {
    switch (command) {
        case cmd::kCombSettings: {
            const std::optional<CombDialogValues> chosen =
                host_.RunCombSettingsDialog({combSettings, combForAll});
            // A cancelled dialog returns nothing, and both the comb settings and the choice of
            // curves stay as they were.
            if (!chosen) return;
            SetCombSettings(chosen->comb);
            SetCombForAll(chosen->forAll);
            return;
        }
        case cmd::kContinuityMarks:
            SetShowContinuity(!showContinuity);
            return;
        case cmd::kCurvatureReadout:
            SetShowReadout(!showReadout);
            return;
        default:
            ExportPicture(command);
            return;
    }
}

void CLomView::DrawAnalysisOverlay(Surface& s) {
    // The comb comes from its cache and is rendered first; the other shapes are collected anew on
    // each call and lie over it.
    if (showComb) viewport.RenderDisplayList(s, CachedCombs());
    DisplayList shown;
    const double markerSize = Marker::kSize * ScreenScale();
    FillConstruction(shown, markerSize);
    FillReadout(shown, markerSize);
    // The labels keep their screen size, as markers do.
    if (showContinuity)
        AddContinuityMarks(shown, CachedMarks(), kContinuityLabelSize * ScreenScale());
    if (!shown.Empty()) viewport.RenderDisplayList(s, shown);
}

void CLomView::SetShowComb(bool show) {
    if (show == showComb) return;
    showComb = show;
    OverlayChanged();
    StateChanged();
}

void CLomView::SetCombSettings(const CombSettings& settings) {
    CombSettings clean = settings;
    clean.teeth = std::clamp(clean.teeth, 2, kMaxCombTeeth);
    // Zero, negative, infinite and NaN scales all become "no scale", so later code meets either a
    // positive finite number or none.
    if (clean.scale && !(std::isfinite(*clean.scale) && *clean.scale > 0.0)) clean.scale.reset();
    // Compared after cleaning: asking for 1 tooth when 2 are set is clamped to 2 and changes
    // nothing.
    if (clean.teeth == combSettings.teeth && clean.scale == combSettings.scale) return;
    combSettings = clean;
    // The cache key holds change count, selection and drag kind but not the settings, so without
    // this line the old comb would stay on the screen.
    combCache.valid = false;
    // A hidden comb needs no redraw, but the host still hears of the new settings through
    // StateChanged.
    if (showComb) OverlayChanged();
    StateChanged();
}

void CLomView::SetCombForAll(bool all) {
    if (all == combForAll) return;
    combForAll = all;
    combCache.valid = false;
    if (showComb) OverlayChanged();
    StateChanged();
}

void CLomView::SetShowContinuity(bool show) {
    if (show == showContinuity) return;
    showContinuity = show;
    OverlayChanged();
    StateChanged();
}

void CLomView::SetShowReadout(bool show) {
    if (show == showReadout) return;
    // The readout can also be active through readoutHeld, so activity is compared before and after
    // instead of relying on the flag; the overlay is redrawn only when what it shows changes.
    const bool was = ReadoutActive();
    showReadout = show;
    // Maps the last known mouse position at once, so the readout appears without waiting for the
    // next move.
    if (ReadoutActive() && !was) TrackReadout();
    if (ReadoutActive() != was) OverlayChanged();
    StateChanged();
}

void CLomView::SetReadoutHeld(bool held) {
    if (held == readoutHeld) return;
    const bool was = ReadoutActive();
    readoutHeld = held;
    if (ReadoutActive() == was) return;
    if (ReadoutActive()) TrackReadout();
    OverlayChanged();
}

void CLomView::TrackReadout() {
    if (!lastMouseDevice) return;
    // Idle, the view holds no surface: the one taken for the mapping goes again.
    const bool held = clientSurface != nullptr;
    readoutAt = DeviceToWorld(lastMouseDevice->first, lastMouseDevice->second);
    // A surface that was there before the call is still in use and stays; only one taken by this
    // mapping is released.
    if (!held) ReleaseSurface();
}

// The index must be valid, as it is not checked here. For the curve being dragged the live copy is
// returned, so analysis follows the mouse before the drawing changes.
const Curve& CLomView::ShownCurve(int index) const {
    if (dragKind != NoDrag && dragLive && currentCurve == index) return *dragLive;
    return curves[static_cast<std::size_t>(index)];
}

// Nothing is returned when the readout is off or has no position; a readout left at its defaults
// means that no curve was found. Callers treat the two differently: the text is empty for the
// first and says so for the second.
std::optional<CLomView::CurvatureReadout> CLomView::Readout() const {
    if (!ReadoutActive() || !readoutAt) return std::nullopt;
    CurvatureReadout readout;
    // A selected curve is used however far the mouse is from it; the search within the pick radius
    // is only for when none is selected.
    int index = selected >= 0 && selected < static_cast<int>(curves.size()) ? selected : -1;
    if (index < 0) index = FindNearestCurve(*readoutAt);
    if (index < 0) return readout;
    const Curve& curve = ShownCurve(index);
    const std::optional<NearestPoint> nearest = NearestCurvePoint(curve, *readoutAt);
    if (!nearest) return readout;
    readout.curve = index;
    readout.t = nearest->t;
    readout.point = nearest->point;
    const CurveGeometry g = GeometryAt(curve, nearest->t);
    // Tested before the circle, so that "straight" is reported only for a regular point with a
    // curvature but no osculating circle.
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

std::string CLomView::ReadoutText() const {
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
        // Only the point without a tangent is left for this case, since NoCurve has already
        // returned above.
        default:
            text += "   no tangent here";
            break;
    }
    return text;
}

void CLomView::FillReadout(DisplayList& list, double markerSize) const {
    const std::optional<CurvatureReadout> readout = Readout();
    if (!readout || readout->curve < 0) return;
    const Curve& curve = ShownCurve(readout->curve);
    if (readout->kind == CurvatureReadout::Kind::Curved)
        AddOsculatingCircle(list, curve, readout->t);
    list.AddShape(Marker(readout->point, Circle, 1, curve.color, RgbColor(White), markerSize));
}

void CLomView::SetConstructionAt(std::optional<double> t) {
    // The slider moves the split mode's parameter too.
    if (InSplitMode() && t && *t > 0.0 && *t < 1.0 && *t != splitAt) {
        splitAt = *t;
        OverlayChanged();
    }
    // Two empty values compare equal, but an empty one differs from 0, so clearing a construction
    // at t = 0 is noticed.
    if (t == constructionAt) return;
    constructionAt = t;
    OverlayChanged();
}

void CLomView::SetMarkedParameter(std::optional<double> t) {
    if (t == markedAt) return;
    markedAt = t;
    OverlayChanged();
}

// One comb for the selected curve, or one for each curve when all are asked for or nothing is
// selected.
void CLomView::AddCombs(DisplayList& list) const {
    if (const Curve* chosen = SelectedCurve(); chosen && !combForAll) {
        AddComb(list, *chosen, combSettings);
        return;
    }
    for (std::size_t i = 0; i < curves.size(); ++i)
        AddComb(list, ShownCurve(static_cast<int>(i)), combSettings);
}

const DisplayList& CLomView::CachedCombs() const {
    // Each drag step raises the change count, which refreshes the comb as the curve moves; the
    // drag kind catches the change between stored and live curve when a drag starts or ends.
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

const std::vector<ContinuityMark>& CLomView::CachedMarks() const {
    // The selection is not part of this key, because the marks are computed from all curves
    // whichever is selected.
    if (!markCache.valid || markCache.change != ChangeCount() || markCache.dragKind != dragKind) {
        if (dragKind != NoDrag && dragLive && currentCurve >= 0 &&
            currentCurve < static_cast<int>(curves.size())) {
            // Marks depend on how neighbouring curves meet, so the live curve is put into a copy
            // of the whole list; the drawing itself stays untouched during the drag.
            std::vector<Curve> shown = curves;
            shown[static_cast<std::size_t>(currentCurve)] = *dragLive;
            markCache.marks = ContinuityMarks(shown);
        } else {
            markCache.marks = ContinuityMarks(curves);
        }
        markCache.change = ChangeCount();
        markCache.dragKind = dragKind;
        markCache.valid = true;
    }
    return markCache.marks;
}

void CLomView::FillAnalysisList(DisplayList& list, double markerSize) const {
    // Combs are built straight into the caller's list here, without the screen's cache.
    if (showComb) AddCombs(list);
    FillConstruction(list, markerSize);
    FillConstructPage(list, markerSize);
    FillReadout(list, markerSize);
    // Pages and files are true size.
    if (showContinuity) AddContinuityMarks(list, CachedMarks());
}

void CLomView::FillConstruction(DisplayList& list, double markerSize) const {
    const Curve* chosen = SelectedCurve();
    // Without a selection neither the construction nor the marked point is drawn, but their
    // parameters are kept and apply to the next curve selected.
    if (!chosen) return;
    if (const std::optional<double> at = ShownParameter()) AddConstruction(list, *chosen, *at);
    if (markedAt) {
        const Vector2 at = chosen->PointAt(*markedAt);
        list.AddShape(Marker(at, Circle, 1, RgbColor(Red), RgbColor(Yellow), markerSize));
    }
}

}  // namespace lom
