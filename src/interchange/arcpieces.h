// Circular and elliptical arcs as exact rational quadratic Bezier pieces of at most 90 degrees
// each (end weights 1, middle weight the cosine of half the piece's angle). The SVG and DXF
// imports both build their arcs here.
#pragma once

#include <array>
#include <vector>

#include "geometry/vector.h"

namespace lom {

// Three homogeneous points (w, w x, w y) of one piece.
using ArcPiece = std::array<Vector3, 3>;

// Samples of one piece: it turns by at most 90 degrees.
inline constexpr int kArcPieceSamples = 65;

// Below this a bulge is rounding noise of a straight segment (its arc would rise less than a
// billionth of the chord above it).
inline constexpr double kStraightBulge = 1e-9;

// The circular arc from a to b that turns by 4 atan(bulge) radians, positive towards the
// left of a->b's normal (counter-clockwise with y up). Built from its ends alone, with no
// centre, so a nearly straight arc stays next to its chord; a and b are its ends exactly.
// Empty for |bulge| < kStraightBulge. Points may come out non-finite for extreme input.
std::vector<ArcPiece> BulgeArcPieces(Vector2 a, Vector2 b, double bulge);

// c + cos(t) u + sin(t) v for t from start through start + sweep (signed, at most a full
// turn): a circle's arc mapped by an affine map, which keeps the pieces exact with the same
// weights. `from` and `to`, when given, replace the computed ends.
std::vector<ArcPiece> EllipseArcPieces(Vector2 c, Vector2 u, Vector2 v, double start, double sweep,
                                       const Vector2* from = nullptr, const Vector2* to = nullptr);

}  // namespace lom
