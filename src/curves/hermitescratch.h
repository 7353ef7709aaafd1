// Kernels shared by the Taylor, Hermite and Hermite Roeschel curves.
// Everything here works on caller-owned spans, so an evaluation can run on stack storage
// and never touches the curve it evaluates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "geometry/pointlist.h"
#include "geometry/vector.h"

namespace lom::hermite {

// Largest order of a Hermite Roeschel curve. An evaluation blends k windows of k + 1 items
// (cost grows with k cubed) and the windows take k + 1 items per data item; local
// polynomials of higher degree carry no useful shape anyway.
inline constexpr int kMaxWindowOrder = 32;

// Node distances and parameter spans below this count as zero.
inline constexpr double kMinSpan = 1e-7;

// Overflow is clipped to the largest finite double and NaN becomes 0, so a drawing made of
// finite data never receives a non-finite point.
Vector2 Saturated(Vector2 v);
Vector2 SaturatedSum(Vector2 a, Vector2 b);

// items[p] becomes the Taylor polynomial of degree p about tau at t (items[0] is the
// point, items[i] its i-th derivative).
void TaylorInPlace(double t, double tau, std::span<Vector2> items);

// Confluent Neville-Aitken: items[0] becomes the polynomial that takes at nodes[g] the
// value and derivatives given by group g (sizes[g] items). Returns false and leaves the
// items alone when the nodes and sizes do not describe exactly the items.
bool HermiteInPlace(double t, std::span<Vector2> items, std::span<const double> nodes,
                    std::span<const std::int32_t> sizes);

// Display positions of grouped items: each group's point as is, each derivative vector as
// the tip it reaches from the point. Items beyond the last group stand on their own.
void FillGroupControlPoints(const PointList2& items, std::span<const std::int32_t> sizes,
                            PointList3& out);

}  // namespace lom::hermite
