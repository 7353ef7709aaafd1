#include "interchange/arcpieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lom {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

// Pieces of `angle` radians: quarter turns computed as slightly more than they are still
// make one piece each.
int PieceCount(double angle) {
    return std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / kQuarterTurn - 1e-9)));
}

// One piece from a to b of at most a quarter turn with bulge t = tan(angle / 4): its middle
// control point lies on the chord's normal through the chord's middle at tan(angle / 2) / 2
// of the chord, on the side the arc bulges to.
ArcPiece BulgePiece(Vector2 a, Vector2 b, double t) {
    const Vector2 chord = b - a;
    const Vector2 left(-chord.y, chord.x);
    const double w = (1.0 - t * t) / (1.0 + t * t);  // cos(angle / 2)
    const Vector2 middle = 0.5 * (a + b) - (t / (1.0 - t * t)) * left;
    return {a.ToHomogeneous(), Vector3(w, w * middle.x, w * middle.y), b.ToHomogeneous()};
}

}  // namespace

std::vector<ArcPiece> BulgeArcPieces(Vector2 a, Vector2 b, double bulge) {
    if (!(std::fabs(bulge) >= kStraightBulge)) return {};
    const double angle = 4.0 * std::atan(bulge);
    const int n = PieceCount(angle);
    if (n == 1) return {BulgePiece(a, b, bulge)};
    // n equal pieces: the chord of piece k runs at the start tangent turned by (k + 1/2) of
    // a piece's angle; the start tangent is the chord turned back by half the arc's angle.
    // Each chord is the whole one times sin(angle / 2n) / sin(angle / 2), the latter
    // written in the bulge so that it keeps its precision near a full turn.
    const double step = angle / n;
    const double sinHalf = 2.0 / (bulge + 1.0 / bulge);
    const double ratio = std::sin(step / 2) / sinHalf;
    const Vector2 chord = b - a;
    const double base = std::atan2(chord.y, chord.x) - angle / 2;
    const double length = std::hypot(chord.x, chord.y) * ratio;
    const double t = std::tan(step / 4);
    std::vector<ArcPiece> pieces;
    pieces.reserve(static_cast<std::size_t>(n));
    Vector2 from = a;
    for (int k = 0; k < n; ++k) {
        const double direction = base + (k + 0.5) * step;
        const Vector2 to =
            k + 1 == n ? b
                       : from + Vector2(length * std::cos(direction), length * std::sin(direction));
        pieces.push_back(BulgePiece(from, to, t));
        from = to;
    }
    return pieces;
}

std::vector<ArcPiece> EllipseArcPieces(Vector2 c, Vector2 u, Vector2 v, double start, double sweep,
                                       const Vector2* from, const Vector2* to) {
    const int n = PieceCount(sweep);
    const double step = sweep / n;
    const double w = std::cos(step / 2);
    const auto at = [&](double t, double f) {
        return c + Vector2(f * (std::cos(t) * u.x + std::sin(t) * v.x),
                           f * (std::cos(t) * u.y + std::sin(t) * v.y));
    };
    std::vector<ArcPiece> pieces;
    pieces.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t0 = start + i * step, t1 = start + (i + 1) * step;
        Vector2 p0 = at(t0, 1.0), p2 = at(t1, 1.0);
        if (i == 0 && from != nullptr) p0 = *from;
        if (i == n - 1 && to != nullptr) p2 = *to;
        const Vector2 p1 = at((t0 + t1) / 2, 1.0 / w);
        pieces.push_back({p0.ToHomogeneous(), Vector3(w, w * p1.x, w * p1.y), p2.ToHomogeneous()});
    }
    return pieces;
}

}  // namespace lom
