// CLomView: continuing a Bezier curve by a new Bezier curve that joins one of its ends
// with the same tangent and curvature. The first three control points come from the
// picked curve's polynomial continued to the entered parameter; the user clicks the rest.
#include <cmath>
#include <string>
#include <utility>

#include "view/lomview.h"

namespace lom {

namespace {

Curve DefaultBezier(const PointList3& points) {
    CurveSettings settings;
    settings.kind = CurveKind::Bezier;
    settings.color = RgbColor(Black);
    return Curve(points, settings);
}

// Every point and its projection are finite numbers.
bool AllFinite(const PointList3& points) {
    for (int i = 0; i < points.count; ++i) {
        const Vector3& p = points.At(i);
        const Vector2 u = p.FromHomogeneous();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            !std::isfinite(u.x) || !std::isfinite(u.y))
            return false;
    }
    return true;
}

}  // namespace

void CLomView::ContinueBezierAt(Vector2 clicked) {
    if (continuationStep >= 2) {
        const int s = ++continuationStep;
        if (s <= lastInputIndex && s < inputPoints.count) {
            Vector2 w = clicked;
            SnapToGrid(w);
            inputPoints.At(s) = w.ToHomogeneous();
            OverlayChanged();
        }
        CompleteContinuationIfDone();
        return;
    }

    const ControlPointPick pick = CycleControlPointPick(clicked);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    const Curve& picked = curves[static_cast<std::size_t>(pick.curve)];
    if (picked.kind != CurveKind::Bezier) {
        mode = Idle;
        ReleaseSurface();
        host_.ShowMessage("This is not a Bezier curve - procedure is stopped!");
        return;
    }
    if (picked.lastIndex <= 1) {
        host_.ShowMessage("This is a straight line! - Continuation does not make sense!");
        mode = Idle;
        ReleaseSurface();
        return;
    }

    const int n = picked.lastIndex;
    Curve work = DefaultBezier(picked.controlPoints);
    // Continue at the end the click was nearer to; a click on the middle point keeps the
    // last end.
    if (n - pick.point > pick.point) {
        for (int i = 0, k = n; i < k; ++i, --k)
            std::swap(work.controlPoints.At(i), work.controlPoints.At(k));
    }
    const Vector2 end = work.controlPoints.At(n).FromHomogeneous();
    highlight = {};
    highlight.markers.push_back(end);
    OverlayChanged();

    const std::optional<double> parameter = host_.RunParameterDialog(1.5);
    highlight = {};
    if (!parameter) {
        ReleaseSurface();
        mode = Idle;
        OverlayChanged();
        return;
    }

    PointList3 l;
    work.EvaluateBezier(*parameter, l);
    if (!AllFinite(l)) {
        // The computed points grow like p to the power n; past the number range the new
        // curve could be neither drawn nor saved, so nothing is made.
        ReleaseSurface();
        mode = Idle;
        OverlayChanged();
        host_.ShowMessage("The parameter p is too large - procedure is stopped!");
        return;
    }

    inputPoints.Reset(n + 1, RgbColor(Black), 0.025, 1);
    for (int i = 0; i <= n; ++i) inputPoints.At(i) = l.At(n - i);
    lastInputIndex = n;
    continuationStep = 2;
    // The computed points may lie far off; the user sees them before going on.
    for (int k = 1; k <= 2; ++k) host_.ShowWorldPoint(inputPoints.At(k).FromHomogeneous());
    OverlayChanged();
    if (n > 2) {
        host_.ShowMessage("Input of " + std::to_string(n - 2) + " additional points is necessary!");
    }
    CompleteContinuationIfDone();
}

void CLomView::CompleteContinuationIfDone() {
    if (continuationStep != lastInputIndex) return;
    Curve made = DefaultBezier(inputPoints);
    EndContinuation();
    ReleaseSurface();
    AppendCurve(std::move(made), "Continue Bezier curve");
}

void CLomView::EndContinuation() {
    mode = Idle;
    continuationStep = 0;
    lastInputIndex = -1;
    inputPoints.Reset(0, RgbColor(Black), 0.025, 1);
    highlight = {};
    OverlayChanged();
}

}  // namespace lom
