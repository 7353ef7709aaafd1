// CLomView: picking, snapping and the editing operations (settings, point and curve drags,
// weight change, duplicate, delete) and the "New" command. Feedback is drawn by painting
// over: white erases, yellow highlights.
#include <algorithm>
#include <cmath>

#include "view/lomview.h"

namespace lom {

namespace {

constexpr double kPickRadius = 10000.0;
constexpr std::int64_t kDragRedrawInterval = 100;

SettingsDialogValues SettingsOf(const Curve& c) {
    SettingsDialogValues v;
    v.lineWidth = c.lineWidth;
    v.showPolygon = c.showPolygon;
    v.order = c.order;
    v.color = c.color;
    v.kind = c.kind;
    v.parametrization = c.parametrization;
    v.shape = c.shape;
    return v;
}

bool SameSettings(const SettingsDialogValues& a, const SettingsDialogValues& b) {
    return a.lineWidth == b.lineWidth && a.showPolygon == b.showPolygon && a.order == b.order &&
           a.color == b.color && a.kind == b.kind && a.parametrization == b.parametrization &&
           a.shape == b.shape;
}

}  // namespace

void CLomView::SnapToGrid(Vector2& p) const {
    if (!showGrid) return;
    const double s = gridSpacing;
    auto snap = [s](double a) {
        const double q = a / s;
        const double f = std::floor(q);
        return q - f < 0.5 ? f * s : (f + 1.0) * s;
    };
    p.x = snap(p.x);
    p.y = snap(p.y);
}

int CLomView::FindNearestCurve(Vector2 p) const {
    double best = kPickRadius;
    int found = -1;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const double d = curves[i].DistanceTo(p);
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

CLomView::ControlPointPick CLomView::FindNearestControlPoint(Vector2 p) const {
    double best = kPickRadius;
    ControlPointPick found;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        const int last = std::min(c.lastIndex, c.controlPoints.count - 1);
        for (int j = 0; j <= last; ++j) {
            const double d = (c.controlPoints.At(j).FromHomogeneous() - p).Length();
            if (d < best) {
                best = d;
                found.curve = static_cast<int>(i);
                found.point = j;
            }
        }
    }
    return found;
}

void CLomView::EndPickWithoutCurve() {
    ReleaseSurface();
    mode = Idle;
}

void CLomView::PickSettingsAt(LogicalPoint point) {
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const int index = FindNearestCurve(w);
    if (index < 0) {
        EndPickWithoutCurve();
        return;
    }
    AcquireSurface();
    Curve& picked = curves[static_cast<std::size_t>(index)];
    const RgbColor own = picked.color;
    SetCurveColors(picked, RgbColor(Yellow));
    DrawCurveNow(picked);
    SetCurveColors(picked, own);

    const SettingsDialogValues before = SettingsOf(picked);
    const std::optional<SettingsDialogValues> chosen = host_.RunSettingsDialog(before);
    // The dialog is modal, but the drawing is looked up again rather than trusted.
    if (chosen && index < static_cast<int>(curves.size())) {
        Curve& c = curves[static_cast<std::size_t>(index)];
        SettingsDialogValues v = *chosen;
        // No kind row selected (kinds without a row): the curve keeps its kind.
        if (v.kind < Interpolation || v.kind > HermiteRoeschel) v.kind = c.kind;
        c.color = RgbColor(White);
        c.controlPoints.color = RgbColor(White);
        DrawCurveNow(c);
        const PointList3 points = c.controlPoints;
        c.Compute(points, v.kind, c.sampleCount, v.parametrization, v.order, v.shape, v.showPolygon,
                  v.color, v.lineWidth);
        c.controlPoints.color = c.color;
        c.controlPoints.lineWidth = 0.025;
        c.extendedPoints.lineWidth = 0.025;
        if (!SameSettings(before, SettingsOf(c))) modified = true;
    }
    if (index < static_cast<int>(curves.size()))
        DrawCurveNow(curves[static_cast<std::size_t>(index)]);
    ReleaseSurface();
    mode = Idle;
}

void CLomView::BeginDrag(int curveIndex, int kindOfDrag) {
    currentCurve = curveIndex;
    Curve& c = curves[static_cast<std::size_t>(curveIndex)];
    dragColor = c.color;
    dragSettings = {c.kind,  c.sampleCount, c.parametrization, c.order,
                    c.shape, c.lineWidth,   c.showPolygon};
    c.color = RgbColor(White);
    c.controlPoints.color = RgbColor(White);
    DrawCurveNow(c);
    dragPoints = c.controlPoints;
    dragKind = kindOfDrag;
    mode = Idle;
    lastRedrawTime = host_.Milliseconds();
}

void CLomView::StartPointDragAt(LogicalPoint point) {
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const ControlPointPick pick = FindNearestControlPoint(w);
    if (pick.curve < 0) {
        EndPickWithoutCurve();
        return;
    }
    pickedIndex = pick.point;
    dragWeight = curves[static_cast<std::size_t>(pick.curve)].controlPoints.At(pickedIndex).x;
    BeginDrag(pick.curve, PointDrag);
}

void CLomView::StartCurveDragAt(LogicalPoint point) {
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const int index = FindNearestCurve(w);
    if (index < 0) {
        EndPickWithoutCurve();
        return;
    }
    dragAnchor = curves[static_cast<std::size_t>(index)].NearestPoint(w);
    SnapToGrid(dragAnchor);
    BeginDrag(index, CurveDrag);
}

void CLomView::DragTo(int deviceX, int deviceY) {
    Surface& s = Client();
    const LogicalPoint logical = s.DeviceToLogical(deviceX, deviceY);
    Vector2 w = viewport.ToWorld(logical.x, logical.y);
    if (dragKind == PointDrag) {
        SnapToGrid(w);
    } else {
        dragPosition = w;
        SnapToGrid(dragPosition);
        dragDelta = dragPosition - dragAnchor;
    }
    const std::int64_t now = host_.Milliseconds();
    if (now - lastRedrawTime <= kDragRedrawInterval) return;

    lastRedrawTime = now;
    if (dragKind == CurveDrag) dragAnchor = dragPosition;
    DrawPointsPolygon(s, dragPoints, dragSettings.kind, dragSettings.shape);
    dragPoints.color = dragColor;
    if (dragKind == PointDrag) {
        if (pickedIndex >= 0 && pickedIndex < dragPoints.count)
            dragPoints.At(pickedIndex) = {dragWeight, dragWeight * w.x, dragWeight * w.y};
    } else {
        for (int i = 0; i < dragPoints.count; ++i) {
            Vector3& p = dragPoints.At(i);
            const double g = p.x;
            const Vector2 u = p.FromHomogeneous();
            p = {g, (u.x + dragDelta.x) * g, (u.y + dragDelta.y) * g};
        }
    }
    DrawPointsPolygon(s, dragPoints, dragSettings.kind, dragSettings.shape);
    dragPoints.color = RgbColor(White);
}

void CLomView::EndDrag() {
    dragPoints.color = RgbColor(White);
    DrawPointsPolygon(Client(), dragPoints, dragSettings.kind, dragSettings.shape);
    dragPoints.color = dragColor;
    if (currentCurve >= 0 && currentCurve < static_cast<int>(curves.size())) {
        Curve& c = curves[static_cast<std::size_t>(currentCurve)];
        if (!(c.controlPoints.points == dragPoints.points)) modified = true;
        c.Compute(dragPoints, dragSettings.kind, dragSettings.sampleCount,
                  dragSettings.parametrization, dragSettings.order, dragSettings.shape,
                  dragSettings.showPolygon, dragColor, dragSettings.lineWidth);
    }
    // Before the repaint, so that it never sees a drag half done.
    dragKind = NoDrag;
    Refresh();
    ReleaseSurface();
}

void CLomView::EndRunningDrag() {
    if (dragKind > NoDrag) EndDrag();
}

void CLomView::ChangeWeightAt(LogicalPoint point) {
    mode = Idle;
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const ControlPointPick pick = FindNearestControlPoint(w);
    if (pick.curve < 0) {
        EndPickWithoutCurve();
        return;
    }
    currentCurve = pick.curve;
    pickedIndex = pick.point;
    const Vector3 before =
        curves[static_cast<std::size_t>(pick.curve)].controlPoints.At(pickedIndex);
    const Vector2 u = before.FromHomogeneous();
    DrawMarkerNow(u, RgbColor(Red), RgbColor(Yellow));

    const std::optional<double> weight = host_.RunWeightDialog(before.x);
    if (currentCurve < 0 || currentCurve >= static_cast<int>(curves.size())) {
        ReleaseSurface();
        return;
    }
    Curve& c = curves[static_cast<std::size_t>(currentCurve)];
    if (weight) {
        const RgbColor own = c.color;
        c.color = RgbColor(White);
        c.controlPoints.color = RgbColor(White);
        DrawCurveNow(c);
        c.SetWeight(pickedIndex, *weight);
        c.color = own;
        c.controlPoints.color = own;
        DrawCurveNow(c);
        if (!(c.controlPoints.At(pickedIndex) == before)) modified = true;
    } else {
        DrawMarkerNow(u, c.color, RgbColor(White));
    }
    ReleaseSurface();
}

void CLomView::DuplicateCurveAt(LogicalPoint point) {
    mode = Idle;
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const int index = FindNearestCurve(w);
    if (index < 0) {
        EndPickWithoutCurve();
        return;
    }
    {
        Curve& picked = curves[static_cast<std::size_t>(index)];
        const RgbColor own = picked.color;
        SetCurveColors(picked, RgbColor(Yellow));
        DrawCurveNow(picked);
        SetCurveColors(picked, own);
    }
    const bool ok = host_.AskOkCancel("You want to duplicate this curve?");
    if (index < static_cast<int>(curves.size())) {
        const Curve& picked = curves[static_cast<std::size_t>(index)];
        if (ok) {
            Curve copy;
            if (picked.kind == Hermite || picked.kind == HermiteRoeschel) {
                // The general constructor has no group data for these kinds.
                copy.Assign(picked);
            } else {
                copy = Curve(picked.controlPoints, picked.kind, picked.sampleCount,
                             picked.parametrization, picked.order, picked.shape, picked.showPolygon,
                             picked.color, picked.lineWidth);
            }
            // `picked` may move when the vector grows: draw the stored copy afterwards.
            curves.push_back(std::move(copy));
            DrawCurveNow(curves.back());
            modified = true;
        } else {
            DrawCurveNow(picked);
        }
    }
    ReleaseSurface();
}

void CLomView::DeleteCurveAt(LogicalPoint point) {
    const Vector2 w = viewport.ToWorld(point.x, point.y);
    const int index = FindNearestCurve(w);
    if (index < 0) {
        EndPickWithoutCurve();
        return;
    }
    RgbColor own;
    {
        Curve& picked = curves[static_cast<std::size_t>(index)];
        own = picked.color;
        SetCurveColors(picked, RgbColor(Yellow));
        DrawCurveNow(picked);
    }
    const bool ok = host_.AskOkCancel("Do you really want to cancel this curve?");
    if (index < static_cast<int>(curves.size())) {
        Curve& picked = curves[static_cast<std::size_t>(index)];
        if (ok) {
            SetCurveColors(picked, RgbColor(White));
            DrawCurveNow(picked);
            RemoveCurveAt(index);
            modified = true;
        } else {
            SetCurveColors(picked, own);
            DrawCurveNow(picked);
        }
    }
    ReleaseSurface();
    mode = Idle;
}

void CLomView::RemoveCurveAt(int index) {
    curves.erase(curves.begin() + index);
    if (currentCurve == index) {
        currentCurve = -1;
    } else if (currentCurve > index) {
        --currentCurve;
    }
}

void CLomView::ReplaceDrawing(std::vector<Curve> drawing) {
    curves = std::move(drawing);
    currentCurve = -1;
}

void CLomView::OnNewDrawing() {
    if (!host_.AskYesNo("Start a new drawing?")) return;
    host_.Invalidate();
    ReplaceDrawing({});
    askFileName = true;
    modified = false;
}

}  // namespace lom
