// Bezier curves from homogeneous Bernstein coefficients.
#include "analysis/conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "analysis/forms.h"
#include "curves/hermitescratch.h"

namespace lom {

namespace {

// A Bezier curve with the given homogeneous control points in the style of `style`. The
// drawing file stores the points' count less one as a 32-bit number and only finite
// coordinates.
bool MakeBezier(const std::vector<Vector3>& points, const Curve& style, int samples, Curve& out,
                std::string& error) {
    if (points.empty()) {
        error = "the curve has no points";
        return false;
    }
    if (points.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "the Bezier curve would need more control points than a drawing can hold";
        return false;
    }
    for (const Vector3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            error = "the Bezier control points would be too large for a drawing";
            return false;
        }
    }
    const int count = static_cast<int>(points.size());
    PointList3 list(count, style.controlPoints.color, style.controlPoints.lineWidth);
    list.points = points;
    out = Curve(
        list, CurveSettings{CurveKind::Bezier, samples, Parametrization::Uniform, count,
                            CurveShape::Ordinary, style.showPolygon, style.color, style.lineWidth});
    return true;
}

// The samples of a piece that covers the share `fraction` of the curve's range: its share
// of the curve's segments rounded up, plus one, so that no piece is drawn straighter than
// the curve was (a piece gets 2 only where the curve had at most one segment for it), and
// the pieces together keep about the samples the curve had, as the drawing's sample limit
// counts them.
int SamplesFor(const Curve& c, double fraction) {
    const int total = std::max(c.sampleCount, 2);
    const double f = std::isfinite(fraction) ? std::clamp(std::fabs(fraction), 0.0, 1.0) : 1.0;
    const int samples = static_cast<int>(std::ceil((total - 1) * f)) + 1;
    return std::clamp(samples, 2, total);
}

}  // namespace

SplitResult SplitBezier(const Curve& curve, double t) {
    SplitResult r;
    if (curve.kind != CurveKind::Bezier) {
        r.error = "only a Bezier curve can be split";
        return r;
    }
    if (!(t > 0.0 && t < 1.0)) {
        r.error = "the split parameter must lie strictly between 0 and 1";
        return r;
    }
    std::vector<Vector3> q = curve.controlPoints.points;
    const std::size_t n = q.size();
    std::vector<Vector3> left(n), right(n);
    for (std::size_t l = 0; l < n; ++l) {
        // After l steps q[0] starts the left half's point l and q[n - 1 - l] ends the right
        // half's point n - 1 - l.
        left[l] = q[0];
        right[n - 1 - l] = q[n - 1 - l];
        for (std::size_t i = 0; i + 1 < n - l; ++i) q[i] = forms::Mix(q[i], q[i + 1], t, 0.0);
    }
    if (!MakeBezier(left, curve, SamplesFor(curve, t), r.first, r.error)) return r;
    if (!MakeBezier(right, curve, SamplesFor(curve, 1.0 - t), r.second, r.error)) return r;
    r.ok = true;
    return r;
}

CurveResult ElevateBezier(const Curve& curve) {
    CurveResult r;
    if (curve.kind != CurveKind::Bezier) {
        r.error = "only a Bezier curve can be raised in degree";
        return r;
    }
    if (curve.controlPoints.count < 1) {
        r.error = "the curve has no points";
        return r;
    }
    r.ok = MakeBezier(forms::Elevate(curve.controlPoints.points), curve, curve.sampleCount, r.curve,
                      r.error);
    return r;
}

PiecesResult ToBezierPieces(const Curve& curve) {
    PiecesResult r;
    if (!IsKnownKind(curve.kind)) {
        r.error = "a curve of unknown kind has no Bezier form";
        return r;
    }
    // The Hermite kernel does not divide by node distances this small and keeps the
    // interpolant built so far instead: a curve no polynomial form describes.
    if (curve.kind == CurveKind::Hermite) {
        // Sorted, a node too close to any other is too close to a neighbour; the message
        // names the lowest such pair of neighbours.
        const std::vector<double>& nodes = curve.nodes.data;
        std::vector<std::size_t> order(nodes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return nodes[a] < nodes[b]; });
        std::optional<std::pair<std::size_t, std::size_t>> close;
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            if (!(nodes[order[k + 1]] - nodes[order[k]] < hermite::kMinSpan)) continue;
            const std::pair<std::size_t, std::size_t> pair(std::min(order[k], order[k + 1]),
                                                           std::max(order[k], order[k + 1]));
            if (!close || pair < *close) close = pair;
        }
        if (close) {
            r.error = "the nodes " + std::to_string(close->first) + " and " +
                      std::to_string(close->second) + " are too close for a Bezier form";
            return r;
        }
    }
    const std::vector<forms::Span> spans = forms::Spans(curve);
    for (const forms::Span& span : spans) {
        BezierPiece piece;
        piece.tStart = span.a;
        piece.tEnd = span.b;
        const double range = curve.tEnd - curve.tStart;
        const int samples = SamplesFor(curve, range != 0.0 ? (span.b - span.a) / range : 1.0);
        if (!MakeBezier(forms::SpanBernstein(curve, span), curve, samples, piece.curve, r.error)) {
            r.pieces.clear();
            return r;
        }
        r.pieces.push_back(std::move(piece));
    }
    r.ok = true;
    return r;
}

}  // namespace lom
