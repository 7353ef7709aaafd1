// de Boor's scheme on homogeneous points and the per-span polynomials built from it, shared
// by the B-spline kind (whole-number knots) and the NURBS kind (its own knots).
#pragma once

#include "curves/scratch.h"
#include "geometry/vector.h"

namespace lom::detail {

// de Boor on q[0..k-1] = D[r], D[r-1], ..., D[r-k+1]; the result is left in q[0].
LOM_INLINE void DeBoor(const double* u, int r, int k, double t, Hom* q) {
    for (int j = 1; j < k; ++j) {
        for (int h = 0; h < k - j; ++h) {
            const double ui = u[r - h];
            const double alpha = (t - ui) / (u[r - h + k - j] - ui);
            q[h] = Blend(alpha, q[h], 1.0 - alpha, q[h + 1]);
        }
    }
}

// The same with the order known at compile time, so the scheme stays in registers.
template <int K>
LOM_INLINE Hom DeBoorFixed(const double* u, const Vector3* d, int r, double t) {
    Hom q[K];
    for (int h = 0; h < K; ++h) q[h] = ToHom(d[r - h]);
    DeBoor(u, r, K, t, q);
    return q[0];
}

// Higher orders: kept out of line (bspline.cpp), so the common orders run in a small stack
// frame.
Hom DeBoorAnyOrder(const double* u, const Vector3* d, int r, int k, double t);

constexpr int kMaxPolynomialOrder = 6;

// The piece over span r as a polynomial in s = t - u[r]: de Boor's scheme run on
// coefficient vectors, where alpha = (s + u[r] - u[r-h]) / (u[r-h+k-j] - u[r-h]) is linear
// in s. out receives k triples (y, z, w), lowest power first.
inline void SpanPolynomial(const double* u, const Vector3* d, int r, int k, double* out) {
    double q[kMaxPolynomialOrder][kMaxPolynomialOrder][3] = {};
    for (int h = 0; h < k; ++h) {
        const Vector3& p = d[r - h];
        q[h][0][0] = p.y;
        q[h][0][1] = p.z;
        q[h][0][2] = p.x;
    }
    for (int j = 1; j < k; ++j) {
        for (int h = 0; h < k - j; ++h) {
            const double width = u[r - h + k - j] - u[r - h];
            const double a0 = (u[r] - u[r - h]) / width;
            const double a1 = 1.0 / width;
            // Degree j after this level; run downwards so that q[h][m - 1] is still old.
            for (int m = j; m >= 0; --m) {
                for (int c = 0; c < 3; ++c) {
                    double v = a0 * q[h][m][c] + (1.0 - a0) * q[h + 1][m][c];
                    if (m > 0) v += a1 * (q[h][m - 1][c] - q[h + 1][m - 1][c]);
                    q[h][m][c] = v;
                }
            }
        }
    }
    for (int m = 0; m < k; ++m) {
        for (int c = 0; c < 3; ++c) out[3 * m + c] = q[0][m][c];
    }
}

}  // namespace lom::detail
