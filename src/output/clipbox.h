// An axis-parallel box that segments are cut to before they are written: what lies beyond
// it cannot show, and coordinates far outside it (weights near zero) never reach a writer.
#pragma once

#include <cmath>

#include "geometry/vector.h"

namespace lom {

struct ClipBox {
    double x0, x1, y0, y1;

    bool Contains(Vector2 p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }

    // Liang-Barsky: cuts p..q to the box; false when nothing of it is inside.
    bool Clip(Vector2& p, Vector2& q) const {
        const Vector2 d = q - p;
        double u0 = 0.0, u1 = 1.0;
        const double pk[4] = {-d.x, d.x, -d.y, d.y};
        const double qk[4] = {p.x - x0, x1 - p.x, p.y - y0, y1 - p.y};
        for (int i = 0; i < 4; ++i) {
            if (pk[i] == 0.0) {
                if (qk[i] < 0.0) return false;
                continue;
            }
            const double r = qk[i] / pk[i];
            if (pk[i] < 0.0) {
                if (r > u1) return false;
                if (r > u0) u0 = r;
            } else {
                if (r < u0) return false;
                if (r < u1) u1 = r;
            }
        }
        const Vector2 from = p;
        if (u0 > 0.0) p = from + u0 * d;
        if (u1 < 1.0) q = from + u1 * d;
        return true;
    }
};

inline bool IsFinite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace lom
