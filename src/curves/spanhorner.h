// Horner over the per-span polynomials of B-splines, shared by the direct path of PointAt
// and the general evaluation.
#pragma once

#include "curves/scratch.h"

namespace lom::detail {

// Horner over the K coefficients of one span.
template <int K>
LOM_INLINE Hom Horner(const double* c, double s) {
    Hom p{MakePair(c[3 * (K - 1)], c[3 * (K - 1) + 1]), c[3 * (K - 1) + 2]};
    for (int m = K - 2; m >= 0; --m) {
        p.xy = s * p.xy + MakePair(c[3 * m], c[3 * m + 1]);
        p.w = s * p.w + c[3 * m + 2];
    }
    return p;
}

}  // namespace lom::detail
