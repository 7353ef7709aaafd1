// Blends and matched ends (blend.h).
#include "analysis/blend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/conversion.h"

namespace lom {

namespace {

Vector2 Left(Vector2 v) {
    return {-v.y, v.x};
}

// An end as the curve leaves it in the direction of travel: the point, the unit tangent,
// the curvature and its slope along the arc.
struct EndFrame {
    Vector2 point;
    std::optional<Vector2> tangent;  // empty where the end has no direction
    double curvature = 0.0;
    double slope = 0.0;
};

// The end of a curve, travelled away from the curve (out of its end, or backwards out of
// its start) when `outward`, else travelled into the curve.
Result<EndFrame> FrameAt(const Curve& curve, CurveEnd end, bool outward) {
    const PiecesResult pieces = ToBezierPieces(curve);
    if (!pieces.ok || pieces.pieces.empty())
        return Result<EndFrame>::Failure(pieces.ok ? "The curve has no pieces." : pieces.error);
    const Curve& piece =
        end == CurveEnd::End ? pieces.pieces.back().curve : pieces.pieces.front().curve;
    std::vector<Vector3> h(piece.ValidControlPoints().begin(), piece.ValidControlPoints().end());
    const int n = static_cast<int>(h.size()) - 1;
    if (n < 0) return Result<EndFrame>::Failure("The curve has no points.");
    // Homogeneous derivatives at the end, from forward (start) or backward (end) differences,
    // with respect to a parameter that increases along the curve.
    std::vector<Vector3> d(4);
    auto point = [&](int i) {
        return end == CurveEnd::Start ? h[static_cast<std::size_t>(i)]
                                      : h[static_cast<std::size_t>(n - i)];
    };
    const double sign = end == CurveEnd::Start ? 1.0 : -1.0;
    d[0] = point(0);
    std::vector<Vector3> diff(h.size());
    for (int i = 0; i <= n; ++i) diff[static_cast<std::size_t>(i)] = point(i);
    double factor = 1.0;
    for (int r = 1; r <= 3; ++r) {
        if (r <= n) {
            for (int i = 0; i + r <= n; ++i)
                diff[static_cast<std::size_t>(i)] =
                    diff[static_cast<std::size_t>(i + 1)] - diff[static_cast<std::size_t>(i)];
            factor *= n - r + 1;
            d[static_cast<std::size_t>(r)] = (factor * std::pow(sign, r)) * diff[0];
        }
    }
    const double w = d[0].x;
    if (!(std::fabs(w) > 1e-300))
        return Result<EndFrame>::Failure("The curve's end lies at infinity.");
    auto euclid = [](Vector3 v) { return Vector2(v.y, v.z); };
    const Vector2 c = (1.0 / w) * euclid(d[0]);
    const Vector2 c1 = (1.0 / w) * (euclid(d[1]) - d[1].x * c);
    const Vector2 c2 = (1.0 / w) * (euclid(d[2]) - 2.0 * d[1].x * c1 - d[2].x * c);
    const Vector2 c3 =
        (1.0 / w) * (euclid(d[3]) - 3.0 * d[2].x * c1 - 3.0 * d[1].x * c2 - d[3].x * c);
    EndFrame f;
    f.point = c;
    const double v = c1.Length();
    if (!(v > 1e-12 * std::max(1.0, c.Length())) || !std::isfinite(v))
        return Result<EndFrame>::Success(f);
    const double k = Cross(c1, c2) / (v * v * v);
    const double dk =
        (Cross(c1, c3) * v * v - 3.0 * Cross(c1, c2) * Dot(c1, c2)) / std::pow(v, 5) / v;
    f.tangent = (1.0 / v) * c1;
    f.curvature = std::isfinite(k) ? k : 0.0;
    f.slope = std::isfinite(dk) ? dk : 0.0;
    // Leaving out of the start runs the curve backwards; so does entering at its end.
    const bool backwards = (end == CurveEnd::Start) == outward;
    if (backwards) {
        *f.tangent = -1.0 * *f.tangent;
        f.curvature = -f.curvature;
    }
    return Result<EndFrame>::Success(f);
}

// The first four control points of a Bezier curve of degree n that leaves `frame` with its
// tangent, curvature and curvature slope, its first leg `leg` long.
std::vector<Vector2> LeavingPoints(const EndFrame& frame, Vector2 tangent, int n, double leg) {
    const Vector2 t = tangent;
    const Vector2 nrm = Left(t);
    const double a = n * leg;
    const Vector2 c1 = a * t;
    const Vector2 c2 = (a * a * frame.curvature) * nrm;
    const Vector2 c3 = (a * a * a) * (frame.slope * nrm - (frame.curvature * frame.curvature) * t);
    std::vector<Vector2> b(4);
    b[0] = frame.point;
    b[1] = b[0] + (1.0 / n) * c1;
    b[2] = 2.0 * b[1] - b[0] + (1.0 / (n * (n - 1.0))) * c2;
    b[3] = 3.0 * b[2] - 3.0 * b[1] + b[0] + (1.0 / (n * (n - 1.0) * (n - 2.0))) * c3;
    return b;
}

bool Close(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

int JoinGrade(const Curve& first, CurveEnd firstEnd, const Curve& second, CurveEnd secondEnd) {
    const JoinReport join = AnalyzeJoin(first, firstEnd, second, secondEnd);
    if (join.continuity != Continuity::G2) {
        return join.continuity == Continuity::G1 ? 1 : join.continuity == Continuity::G0 ? 0 : -1;
    }
    // G3 as well when the curvature changes at the same rate on both sides, along the
    // direction of travel from the first curve into the second.
    const Result<EndFrame> a = FrameAt(first, firstEnd, true);
    const Result<EndFrame> b = FrameAt(second, secondEnd, false);
    if (!a.ok || !b.ok) return 2;
    return Close(a.value.slope, b.value.slope) ? 3 : 2;
}

std::string GradeName(int grade) {
    return grade < 0 ? "none" : "G" + std::to_string(grade);
}

Result<BlendResult> BlendEnds(const Curve& from, CurveEnd fromEnd, const Curve& to, CurveEnd toEnd,
                              const BlendOptions& options, const CurveSettings& style) {
    using R = Result<BlendResult>;
    if (options.continuity < 1 || options.continuity > 3)
        return R::Failure("A blend joins with G1, G2 or G3.");
    const Result<EndFrame> start = FrameAt(from, fromEnd, true);
    if (!start.ok) return R::Failure("The first curve: " + start.error);
    const Result<EndFrame> arrive = FrameAt(to, toEnd, false);
    if (!arrive.ok) return R::Failure("The second curve: " + arrive.error);
    const Vector2 p0 = start.value.point, p1 = arrive.value.point;
    const double gap = (p1 - p0).Length();
    if (!(gap > 1e-9)) return R::Failure("The two ends meet already: there is nothing to blend.");
    BlendResult result;
    result.startBulge = options.startBulge.value_or(gap / 3.0);
    result.endBulge = options.endBulge.value_or(gap / 3.0);
    if (!(result.startBulge > 0.0) || !(result.endBulge > 0.0) ||
        !std::isfinite(result.startBulge) || !std::isfinite(result.endBulge))
        return R::Failure("A bulge must be a length above 0.");

    const Vector2 chord = (1.0 / gap) * (p1 - p0);
    EndFrame s = start.value;
    EndFrame e = arrive.value;
    std::vector<std::string> missing;
    // An end without a direction keeps only its point: the blend leaves it along the chord.
    if (!s.tangent) {
        missing.push_back("the first curve's end has no tangent: the blend keeps only G0 there");
        s.curvature = s.slope = 0.0;
    }
    if (!e.tangent) {
        missing.push_back("the second curve's end has no tangent: the blend keeps only G0 there");
        e.curvature = e.slope = 0.0;
    }
    const Vector2 ts = s.tangent.value_or(chord);
    const Vector2 te = e.tangent.value_or(chord);
    const int n = 2 * options.continuity + 1;
    // The far end built as a curve leaving it backwards: the reversed direction turns the
    // curvature's sign and keeps its slope.
    EndFrame back = e;
    back.curvature = -e.curvature;
    std::vector<Vector2> head = LeavingPoints(s, ts, n, result.startBulge);
    std::vector<Vector2> tail = LeavingPoints(back, -1.0 * te, n, result.endBulge);
    std::vector<Vector2> points(static_cast<std::size_t>(n + 1));
    const int kept = options.continuity + 1;  // points fixed from each end
    for (int i = 0; i < kept; ++i) {
        points[static_cast<std::size_t>(i)] = head[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(n - i)] = tail[static_cast<std::size_t>(i)];
    }
    PointList3 list(n + 1, style.color, style.lineWidth);
    for (int i = 0; i <= n; ++i) {
        const Vector2 p = points[static_cast<std::size_t>(i)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6 ||
            std::fabs(p.y) > 1e6)
            return R::Failure("The blend would reach beyond 1000000 cm: choose smaller bulges.");
        list.At(i) = Vector3(1.0, p.x, p.y);
    }
    CurveSettings settings = style;
    settings.kind = CurveKind::Bezier;
    settings.order = n + 1;
    result.curve = Curve(list, settings);
    result.startGrade = JoinGrade(from, fromEnd, result.curve, CurveEnd::Start);
    result.endGrade = JoinGrade(result.curve, CurveEnd::End, to, toEnd);
    for (std::size_t i = 0; i < missing.size(); ++i)
        result.note += (i > 0 ? "; " : "") + missing[i];
    return R::Success(std::move(result));
}

Result<Curve> MatchEnd(const Curve& curve, CurveEnd end, const Curve& target, CurveEnd targetEnd,
                       int continuity) {
    using R = Result<Curve>;
    if (curve.kind != CurveKind::Bezier) return R::Failure("Match End changes Bezier curves only.");
    if (continuity < 0 || continuity > 2) return R::Failure("Match End reaches G0, G1 or G2.");
    std::vector<Vector3> h(curve.ValidControlPoints().begin(), curve.ValidControlPoints().end());
    const int n = static_cast<int>(h.size()) - 1;
    if (n < continuity + 1) {
        return R::Failure("A Bezier curve of " + std::to_string(n + 1) + " points cannot reach G" +
                          std::to_string(continuity) + " at one end and keep the other: it needs " +
                          std::to_string(continuity + 2) + ".");
    }
    const Result<EndFrame> into = FrameAt(target, targetEnd, false);
    if (!into.ok) return R::Failure("The other curve: " + into.error);
    if (continuity >= 1 && !into.value.tangent)
        return R::Failure("The other curve's end has no tangent to match.");
    // Work on the end as the last point; a start is matched on the reversed points.
    if (end == CurveEnd::Start) std::reverse(h.begin(), h.end());
    auto w = [&](int i) { return h[static_cast<std::size_t>(i)].x; };
    auto p = [&](int i) { return h[static_cast<std::size_t>(i)].FromHomogeneous(); };
    auto set = [&](int i, Vector2 q) {
        h[static_cast<std::size_t>(i)] = Vector3(w(i), w(i) * q.x, w(i) * q.y);
    };
    const Vector2 q = into.value.point;
    double leg = (p(n) - p(n - 1)).Length();
    if (!(leg > 1e-12)) leg = (q - p(0)).Length() / 3.0;
    const double nextLeg = n >= 2 ? (p(n - 1) - p(n - 2)).Length() : 0.0;
    set(n, q);
    if (continuity >= 1) {
        const Vector2 t = *into.value.tangent;
        set(n - 1, q - leg * t);
        if (continuity >= 2) {
            // The end's curvature of a rational Bezier curve:
            // (n - 1) / n * w[n] w[n-2] / w[n-1]^2 * cross(leg n-1, leg n) / |leg n|^3.
            const double k = into.value.curvature;
            const double h2 =
                k * n / (n - 1.0) * w(n - 1) * w(n - 1) / (w(n) * w(n - 2)) * leg * leg;
            const double along = nextLeg > 1e-12 ? nextLeg : leg;
            set(n - 2, p(n - 1) - along * t + h2 * Left(t));
        }
    }
    if (end == CurveEnd::Start) std::reverse(h.begin(), h.end());
    PointList3 list = curve.controlPoints;
    for (int i = 0; i <= n; ++i) {
        const Vector2 e = h[static_cast<std::size_t>(i)].FromHomogeneous();
        if (!std::isfinite(e.x) || !std::isfinite(e.y) || std::fabs(e.x) > 1e6 ||
            std::fabs(e.y) > 1e6)
            return R::Failure("The matched points would lie beyond 1000000 cm.");
        list.At(i) = h[static_cast<std::size_t>(i)];
    }
    Curve matched;
    matched.Assign(curve);
    matched.Compute(list, curve.Settings());
    return R::Success(std::move(matched));
}

}  // namespace lom
