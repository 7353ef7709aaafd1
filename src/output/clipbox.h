// An axis-parallel box that segments are cut to before they are written: what lies beyond
// it cannot show, and coordinates far outside it (weights near zero) never reach a writer.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/vector.h"

namespace lom {

inline bool IsFinite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

struct ClipBox {
    double x0, x1, y0, y1;

    bool Contains(Vector2 p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }

    // Liang-Barsky: cuts p..q to the box; false when nothing of it is inside or an end is
    // not finite. A cut end lies on the box side it crosses, also for ends near the
    // largest doubles, whose difference would overflow.
    bool Clip(Vector2& p, Vector2& q) const {
        if (!IsFinite(p) || !IsFinite(q)) return false;
        // Everything halved: the ratios stay exact and no difference overflows.
        const Vector2 h = 0.5 * q - 0.5 * p;
        double u0 = 0.0, u1 = 1.0;
        int side0 = -1, side1 = -1;  // the sides that cut the ends
        const double pk[4] = {-h.x, h.x, -h.y, h.y};
        const double qk[4] = {0.5 * p.x - 0.5 * x0, 0.5 * x1 - 0.5 * p.x, 0.5 * p.y - 0.5 * y0,
                              0.5 * y1 - 0.5 * p.y};
        for (int i = 0; i < 4; ++i) {
            if (pk[i] == 0.0) {
                if (qk[i] < 0.0) return false;
                continue;
            }
            const double r = qk[i] / pk[i];
            if (pk[i] < 0.0) {
                if (r > u1) return false;
                if (r > u0) {
                    u0 = r;
                    side0 = i;
                }
            } else {
                if (r < u0) return false;
                if (r < u1) {
                    u1 = r;
                    side1 = i;
                }
            }
        }
        const Vector2 from = p;
        const Vector2 d = q - p;
        const bool finite = IsFinite(d);
        // From p as always; when q - p overflows, in two halves. Far from the box the
        // rounding of p itself may miss it: the point is put onto its side, and its other
        // coordinate into the box.
        const auto at = [&](double u, int side) {
            Vector2 v = finite ? from + u * d : (from + u * h) + u * h;
            if (side == 0) v.x = x0;
            if (side == 1) v.x = x1;
            if (side == 2) v.y = y0;
            if (side == 3) v.y = y1;
            return Vector2(std::clamp(v.x, x0, x1), std::clamp(v.y, y0, y1));
        };
        if (side0 >= 0) p = at(u0, side0);
        if (side1 >= 0) q = at(u1, side1);
        return true;
    }
};

}  // namespace lom
