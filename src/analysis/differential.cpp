// Point, derivatives and curvature from the homogeneous jets; arc length by quadrature.
#include "analysis/differential.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "analysis/forms.h"

namespace lom {

namespace {

struct PlaneJet {
    Vector2 point, first, second;
};

Vector2 Xy(Vector3 h) {
    return {h.y, h.z};
}

PlaneJet Project(const forms::Jet<Vector3>& j) {
    const double w = j.v.x;
    const double g = GuardedWeight(w);
    PlaneJet p;
    p.point = (1.0 / g) * Xy(j.v);
    if (std::fabs(w) > 1e-7) {
        // C = X / w:  C' = (X' - w' C) / w,  C'' = (X'' - 2 w' C' - w'' C) / w.
        p.first = (1.0 / w) * (Xy(j.d1) - j.d1.x * p.point);
        p.second = (1.0 / w) * (Xy(j.d2) - (2.0 * j.d1.x) * p.first - j.d2.x * p.point);
    } else {
        p.first = (1.0 / g) * Xy(j.d1);
        p.second = (1.0 / g) * Xy(j.d2);
    }
    return p;
}

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

double Clipped(double v) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::isnan(v) ? 0.0 : std::clamp(v, -kMax, kMax);
}

Vector2 Clipped(Vector2 v) {
    return {Clipped(v.x), Clipped(v.y)};
}

double Speed(const Curve& c, double t) {
    const double s = Project(forms::HomogeneousJet(c, t)).first.Length();
    return std::isfinite(s) ? s : 0.0;
}

// Gauss-Kronrod 7-15 on [-1, 1]: the Kronrod nodes, odd indices are the Gauss nodes.
constexpr double kNodes[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double kKronrod[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr double kGauss[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Piece {
    double a, b, value, error;
    bool operator<(const Piece& o) const { return error < o.error; }
};

Piece Integrate(const Curve& c, double a, double b) {
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    double kronrod = kKronrod[7] * Speed(c, mid);
    double gauss = kGauss[3] * Speed(c, mid);
    for (int i = 0; i < 7; ++i) {
        const double f = Speed(c, mid - half * kNodes[i]) + Speed(c, mid + half * kNodes[i]);
        kronrod += kKronrod[i] * f;
        if (i % 2 == 1) gauss += kGauss[i / 2] * f;
    }
    return {a, b, half * kronrod, std::fabs(half * (kronrod - gauss))};
}

}  // namespace

CurveGeometry GeometryAt(const Curve& curve, double t) {
    CurveGeometry g;
    if (!std::isfinite(t)) return g;
    const PlaneJet j = Project(forms::HomogeneousJet(curve, t));
    g.point = Clipped(j.point);
    g.first = Clipped(j.first);
    g.second = Clipped(j.second);
    if (!Finite(j.point) || !Finite(j.first) || !Finite(j.second)) return g;
    const double speed = j.first.Length();
    if (!(speed > kDegenerateSpeed * std::max(1.0, j.point.Length()))) return g;
    const double curvature = Cross(j.first, j.second) / (speed * speed * speed);
    if (!std::isfinite(curvature)) return g;
    const Vector2 tangent = (1.0 / speed) * j.first;
    g.curvature = curvature;
    g.tangent = tangent;
    g.normal = Vector2(-tangent.y, tangent.x);
    return g;
}

double ArcLength(const Curve& curve, double t0, double t1) {
    if (!std::isfinite(t0) || !std::isfinite(t1)) return 0.0;
    const double lo = std::min(t0, t1);
    const double hi = std::max(t0, t1);
    if (!(lo < hi)) return 0.0;
    // The speed has kinks where the polynomial pieces meet: integrate piece by piece.
    std::vector<double> cuts{lo, hi};
    for (const forms::Span& s : forms::Spans(curve)) {
        for (const double x : {s.a, s.b}) {
            if (x > lo && x < hi) cuts.push_back(x);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::priority_queue<Piece> pieces;
    double total = 0.0;
    double error = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Piece p = Integrate(curve, cuts[i], cuts[i + 1]);
        total += p.value;
        error += p.error;
        pieces.push(p);
    }
    // The difference of the two rules overstates the Kronrod error of a smooth piece by
    // orders of magnitude; the bound asked of it is that much stricter than 1e-9.
    constexpr int kMaxSplits = 4000;
    for (int split = 0; split < kMaxSplits && error > 1e-11 * total; ++split) {
        const Piece worst = pieces.top();
        const double mid = 0.5 * (worst.a + worst.b);
        if (!(mid > worst.a && mid < worst.b)) break;
        pieces.pop();
        const Piece left = Integrate(curve, worst.a, mid);
        const Piece right = Integrate(curve, mid, worst.b);
        total += left.value + right.value - worst.value;
        error += left.error + right.error - worst.error;
        pieces.push(left);
        pieces.push(right);
    }
    // Summed again from the pieces: the running total carries the rounding of every update.
    double sum = 0.0;
    while (!pieces.empty()) {
        sum += pieces.top().value;
        pieces.pop();
    }
    return sum;
}

}  // namespace lom
