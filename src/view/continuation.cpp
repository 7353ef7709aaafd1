// The mode machine: continuing a Bezier curve by a new Bezier curve that joins one of its ends
// with the same tangent and curvature. The first three control points come from the
// picked curve's polynomial continued to the entered parameter; the user clicks the rest.
#include <cmath>
#include <string>
#include <utility>

#include "view/modemachine.h"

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

void ModeMachine::ContinueBezierAt(Vector2 clicked) {
    if (continuationStep_ >= 2) {
        const int s = ++continuationStep_;
        if (s <= lastInputIndex_ && s < inputPoints_.count) {
            Vector2 w = clicked;
            core_.SnapToGrid(w);
            inputPoints_.At(s) = w.ToHomogeneous();
            core_.OverlayChanged();
        }
        CompleteContinuationIfDone();
        return;
    }

    const ControlPointPick pick = core_.CycleControlPointPick(clicked);
    if (pick.curve < 0) {
        ReportMiss(true);
        return;
    }
    const Curve& picked = core_.Curves()[static_cast<std::size_t>(pick.curve)];
    if (picked.kind != CurveKind::Bezier) {
        mode_ = Idle;
        core_.ReleaseSurface();
        core_.host.ShowMessage("This is not a Bezier curve - procedure is stopped!");
        return;
    }
    if (picked.lastIndex <= 1) {
        core_.host.ShowMessage("This is a straight line! - Continuation does not make sense!");
        mode_ = Idle;
        core_.ReleaseSurface();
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
    highlight_ = {};
    highlight_.markers.push_back(end);
    core_.OverlayChanged();

    const std::optional<double> parameter = core_.host.RunParameterDialog(1.5);
    highlight_ = {};
    if (!parameter) {
        core_.ReleaseSurface();
        mode_ = Idle;
        core_.OverlayChanged();
        return;
    }

    PointList3 l;
    work.EvaluateBezier(*parameter, l);
    if (!AllFinite(l)) {
        // The computed points grow like p to the power n; past the number range the new
        // curve could be neither drawn nor saved, so nothing is made.
        core_.ReleaseSurface();
        mode_ = Idle;
        core_.OverlayChanged();
        core_.host.ShowMessage("The parameter p is too large - procedure is stopped!");
        return;
    }

    inputPoints_.Reset(n + 1, RgbColor(Black), 0.025, 1);
    for (int i = 0; i <= n; ++i) inputPoints_.At(i) = l.At(n - i);
    lastInputIndex_ = n;
    continuationStep_ = 2;
    // The computed points may lie far off; the user sees them before going on.
    for (int k = 1; k <= 2; ++k) core_.host.ShowWorldPoint(inputPoints_.At(k).FromHomogeneous());
    core_.OverlayChanged();
    if (n > 2) {
        core_.host.ShowMessage("Input of " + std::to_string(n - 2) +
                               " additional points is necessary!");
    }
    CompleteContinuationIfDone();
}

void ModeMachine::CompleteContinuationIfDone() {
    if (continuationStep_ != lastInputIndex_) return;
    Curve made = DefaultBezier(inputPoints_);
    EndContinuation();
    core_.ReleaseSurface();
    const int end = static_cast<int>(core_.Curves().size());
    Apply(DrawingEdit("Continue Bezier curve").Insert(end, std::move(made)));
}

void ModeMachine::EndContinuation() {
    mode_ = Idle;
    continuationStep_ = 0;
    lastInputIndex_ = -1;
    inputPoints_.Reset(0, RgbColor(Black), 0.025, 1);
    highlight_ = {};
    core_.OverlayChanged();
}

}  // namespace lom
