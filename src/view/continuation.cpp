// The mode machine: continuing a Bezier curve by a new Bezier curve that joins one of its ends
// with the same tangent and curvature. The first three control points come from the
// picked curve's polynomial continued to the entered parameter; the user clicks the rest.
#include <cmath>
#include <string>
#include <utility>

#include "text/number.h"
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

// Why the join's points computed at a parameter cannot make a curve, or empty: a weight at 0
// or of the other sign than the end's means the new curve passes through infinity.
std::string JoinProblem(const PointList3& points, double endWeight) {
    for (int i = 0; i < points.count; ++i) {
        const double w = points.At(i).x;
        if (!(std::fabs(w) > 1e-7) || (w > 0) != (endWeight > 0))
            return "the new curve would pass through infinity (a weight at or through 0)";
    }
    for (int i = 0; i < points.count; ++i)
        if (!WithinReach(points.At(i).FromHomogeneous()))
            return "the new points would lie beyond 1000000 cm";
    return {};
}

bool JoinWorks(const Curve& work, double p, double endWeight) {
    PointList3 l;
    work.EvaluateBezier(p, l);
    return AllFinite(l) && JoinProblem(l, endWeight).empty();
}

// A short parameter between 1 (the end itself, where the join always works) and `refused`
// with which the join still works; nullopt when there is none worth offering.
std::optional<double> WorkingParameter(const Curve& work, double refused, double endWeight) {
    double good = 1.0, bad = refused;
    for (int i = 0; i < 100 && good != bad; ++i) {
        const double mid = 0.5 * (good + bad);
        if (mid == good || mid == bad) break;
        (JoinWorks(work, mid, endWeight) ? good : bad) = mid;
    }
    for (int digits = 2; digits <= 8; ++digits) {
        const std::optional<double> offered = ReadDecimal(SignificantText(good, digits));
        if (offered && *offered != 1.0 && (*offered - 1.0) * (refused - 1.0) > 0 &&
            std::fabs(*offered - 1.0) <= std::fabs(good - 1.0) &&
            JoinWorks(work, *offered, endWeight))
            return offered;
    }
    return std::nullopt;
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
    const double endWeight = work.controlPoints.At(n).x;
    if (std::string problem = JoinProblem(l, endWeight); !problem.empty()) {
        core_.ReleaseSurface();
        mode_ = Idle;
        core_.OverlayChanged();
        std::string text = "With p = " + ExactText(*parameter) + " " + problem + ".";
        if (const std::optional<double> p = WorkingParameter(work, *parameter, endWeight))
            text += " It works for p between 1 and " + ExactText(*p) + ".";
        core_.host.ShowMessage(text);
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
    ApplyAndSelect(DrawingEdit("Continue Bezier curve").Insert(end, std::move(made)), end);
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
