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

// Gives the point, derivatives, curvature and arc length of a curve. Project divides a homogeneous
// jet by its weight to get plane derivatives, and everything else rests on it: GeometryAt calls it
// once for its parameter, while ArcLength reaches it through Speed at the quadrature nodes of
// Integrate. ArcLength cuts the interval at the curve's spans and then halves the piece with the
// largest error estimate until the sum of the estimates is small enough.
struct PlaneJet {
    Vector2 point, first, second;
};

Vector2 Xy(Vector3 h) {
    return {h.y, h.z};
}

// The weight sits in x and the plane coordinates in y and z. Point, first and second must be
// computed in this order, since each derivative uses the results before it. With X = 2t and w = 1
// + t at t = 1: C = 2/2 = 1, C' = (2 - 1)/2 = 0.5, C'' = (0 - 1 - 0)/2 = -0.5.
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

// NaN is tested first because std::clamp would hand it back; infinities become the largest finite
// double.
double Clipped(double v) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::isnan(v) ? 0.0 : std::clamp(v, -kMax, kMax);
}

Vector2 Clipped(Vector2 v) {
    return {Clipped(v.x), Clipped(v.y)};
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
// The odd Kronrod index i uses entry i / 2 (1, 3, 5 give 0, 1, 2); entry 3 is the centre.
constexpr double kGauss[4] = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

// Ordered by error, so the top of the priority queue is the piece with the largest estimate.
struct Piece {
    double a, b, value, error;
    bool operator<(const Piece& o) const { return error < o.error; }
};

// The speed at each point the quadrature evaluates; `crossed` once the weight (continuous
// over the range) has been 0 there or of both signs, so that it has a root in between.
struct SpeedOf {
    const forms::JetForm& form;
    bool rational;
    int sign = 0;
    bool crossed = false;

    double operator()(double t) {
        const forms::Jet<Vector3> j = form.At(t);
        if (rational) {
            const int s = j.v.x > 0.0 ? 1 : j.v.x < 0.0 ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign)) crossed = true;
            sign = s;
        }
        const Vector2 first = Project(j).first;
        // hypot: coordinates beyond 1e154 square past the doubles.
        const double v = std::hypot(first.x, first.y);
        return std::isfinite(v) ? v : 0.0;
    }
};

Piece Integrate(SpeedOf& speed, double a, double b) {
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    const double centre = speed(mid);
    double kronrod = kKronrod[7] * centre;
    double gauss = kGauss[3] * centre;
    for (int i = 0; i < 7; ++i) {
        const double f = speed(mid - half * kNodes[i]) + speed(mid + half * kNodes[i]);
        kronrod += kKronrod[i] * f;
        if (i % 2 == 1) gauss += kGauss[i / 2] * f;
    }
    return {a, b, half * kronrod, std::fabs(half * (kronrod - gauss))};
}

}  // namespace

CurveGeometry GeometryAt(const Curve& curve, double t) {
    return CurveDifferential(curve).At(t);
}

double ArcLength(const Curve& curve, double t0, double t1) {
    return CurveDifferential(curve).ArcLength(t0, t1);
}

CurveGeometry CurveDifferential::At(double t) const {
    CurveGeometry g;
    if (!std::isfinite(t)) return g;
    const PlaneJet j = Project(form_.At(t));
    g.point = Clipped(j.point);
    g.first = Clipped(j.first);
    g.second = Clipped(j.second);
    if (!Finite(j.point) || !Finite(j.first) || !Finite(j.second)) return g;
    const double speed = std::hypot(j.first.x, j.first.y);
    if (!(speed > kDegenerateSpeed * std::max(1.0, std::hypot(j.point.x, j.point.y)))) return g;
    // In units of the speed, so that large coordinates do not overflow the cross product.
    const Vector2 tangent = (1.0 / speed) * j.first;
    const Vector2 second = (1.0 / speed) * j.second;
    const double curvature = Cross(tangent, second) / speed;
    if (!std::isfinite(curvature)) return g;
    g.curvature = curvature;
    g.tangent = tangent;
    g.normal = Vector2(-tangent.y, tangent.x);
    return g;
}

double CurveDifferential::ArcLength(double t0, double t1, int maxEvaluations) const {
    const Curve& curve = *curve_;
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

    SpeedOf speed{form_, HasWeights(curve.kind)};
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    std::priority_queue<Piece> pieces;
    double total = 0.0;
    double error = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        speed(cuts[i]);
        const Piece p = Integrate(speed, cuts[i], cuts[i + 1]);
        if (speed.crossed) return kInfinite;
        total += p.value;
        error += p.error;
        pieces.push(p);
    }
    speed(hi);
    if (speed.crossed) return kInfinite;
    // The difference of the two rules overstates the Kronrod error of a smooth piece by
    // orders of magnitude; the bound asked of it is that much stricter than 1e-9. Each
    // split evaluates 30 points.
    // Curves whose every evaluation is costly (de Boor's scheme at a high order) get fewer,
    // so that the whole measure stays within about kArcLengthWork steps.
    const double affordable = kArcLengthWork / std::max(form_.Cost(), 1.0);
    const int maxSplits =
        static_cast<int>(std::min(static_cast<double>(maxEvaluations), affordable) / 30);
    for (int split = 0; split < maxSplits && error > 1e-11 * total; ++split) {
        const Piece worst = pieces.top();
        const double mid = 0.5 * (worst.a + worst.b);
        if (!(mid > worst.a && mid < worst.b)) break;
        pieces.pop();
        const Piece left = Integrate(speed, worst.a, mid);
        const Piece right = Integrate(speed, mid, worst.b);
        if (speed.crossed) return kInfinite;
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
