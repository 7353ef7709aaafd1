// Intersections of curves by subdivision of their rational Bezier pieces, Newton refinement.
#include "analysis/intersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "analysis/differential.h"
#include "analysis/knots.h"

namespace lom {

namespace {

PlaneJet At(const RationalPiece& piece, double s) {
    return ProjectJet(BernsteinJet(piece.points, s));
}

// ---- Segments of a piece ------------------------------------------------------------

// The control points of a segment: inline up to eight (cubics, and the pieces of most
// curves), on the heap beyond, so that the subdivision of cubics allocates nothing.
template <typename T>
class Points {
  public:
    explicit Points(std::size_t n = 0) : n_(n) {
        if (n > kInline) heap_.resize(n);
    }
    void Resize(std::size_t n) {
        n_ = n;
        if (n > kInline) heap_.resize(n);
    }
    std::size_t size() const { return n_; }
    T* begin() { return n_ > kInline ? heap_.data() : storage_.points.data(); }
    const T* begin() const { return n_ > kInline ? heap_.data() : storage_.points.data(); }
    T* end() { return begin() + n_; }
    const T* end() const { return begin() + n_; }
    T& operator[](std::size_t i) { return begin()[i]; }
    const T& operator[](std::size_t i) const { return begin()[i]; }
    const T& front() const { return begin()[0]; }
    const T& back() const { return begin()[n_ - 1]; }

  private:
    static constexpr std::size_t kInline = 8;
    // Left unset until written: a segment is made for every halving.
    union Storage {
        Storage() {}
        std::array<T, kInline> points;
    };
    std::size_t n_;
    Storage storage_;
    std::vector<T> heap_;
};

// The directions of the control polygon's legs, from the most clockwise to the most
// anticlockwise as seen from the first leg: the directions of the curve's tangents lie
// between them (a rational curve's derivative is a positive sum of differences of its
// control points). Valid when they span less than a half turn.
struct Cone {
    Vector2 lo, hi;  // unit vectors
    bool valid = false;
};

// Whether v turns less far anticlockwise from u than w does (angles in (-pi, pi]).
bool TurnsLess(Vector2 u, Vector2 v, Vector2 w) {
    const double sv = Cross(u, v), sw = Cross(u, w);
    const bool upperV = sv > 0.0 || (sv == 0.0 && Dot(u, v) < 0.0);
    const bool upperW = sw > 0.0 || (sw == 0.0 && Dot(u, w) < 0.0);
    const bool zeroV = sv == 0.0 && Dot(u, v) > 0.0, zeroW = sw == 0.0 && Dot(u, w) > 0.0;
    // Order: the lower half, the direction of u, the upper half.
    const int hv = upperV ? 2 : zeroV ? 1 : 0, hw = upperW ? 2 : zeroW ? 1 : 0;
    if (hv != hw) return hv < hw;
    return Cross(v, w) > 0.0;
}

Cone ConeOf(const Vector2* p, std::size_t n) {
    Cone cone;
    bool first = true;
    Vector2 u, lo, hi;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector2 d = p[i + 1] - p[i];
        if (d.x == 0.0 && d.y == 0.0) continue;
        if (first) {
            u = lo = hi = d;
            first = false;
            continue;
        }
        if (TurnsLess(u, d, lo)) lo = d;
        if (TurnsLess(u, hi, d)) hi = d;
    }
    if (first) return {{1.0, 0.0}, {1.0, 0.0}, true};
    cone.lo = (1.0 / lo.Length()) * lo;
    cone.hi = (1.0 / hi.Length()) * hi;
    const double c = Cross(cone.lo, cone.hi);
    cone.valid = c > 1e-12 || (c >= 0.0 && Dot(cone.lo, cone.hi) > 0.0);
    return cone;
}

// v lies in the cone (which spans less than a half turn), to within a rounding margin.
bool Contains(const Cone& c, Vector2 v) {
    constexpr double m = 1e-12;
    return Cross(c.lo, v) >= -m && Cross(v, c.hi) >= -m && Dot(v, c.lo + c.hi) > 0.0;
}

bool ConesMeet(const Cone& a, const Cone& b) {
    return Contains(a, b.lo) || Contains(a, b.hi) || Contains(b, a.lo) || Contains(b, a.hi);
}

// No direction of one cone is parallel to one of the other.
bool ConesDisjoint(const Cone& a, const Cone& b) {
    if (!a.valid || !b.valid) return false;
    const Cone opposite{-1.0 * a.lo, -1.0 * a.hi, true};
    return !ConesMeet(a, b) && !ConesMeet(opposite, b);
}

// a's fat line: the chord's unit normal and the band of the control points' distances.
struct FatLine {
    Vector2 origin, normal;
    double lo = 0.0, hi = 0.0;
    bool valid = false;
};

struct Segment {
    Points<Vector3> h;
    Points<Vector2> p;
    double s0 = 0.0;
    double s1 = 1.0;
    Vector2 lo, hi;
    Cone cone;
    FatLine fat;
};

FatLine FatLineOf(const Points<Vector2>& p) {
    FatLine f;
    const Vector2 chord = p.back() - p.front();
    const double length = chord.Length();
    if (!(length > 0.0)) return f;
    f.origin = p.front();
    f.normal = Vector2(-chord.y / length, chord.x / length);
    for (const Vector2 q : p) {
        const double d = Dot(q - f.origin, f.normal);
        f.lo = std::min(f.lo, d);
        f.hi = std::max(f.hi, d);
    }
    f.valid = true;
    return f;
}

// The projected points, box and cone of a segment whose homogeneous points are set.
void Finish(Segment& g, double s0, double s1) {
    g.s0 = s0;
    g.s1 = s1;
    const Points<Vector3>& h = g.h;
    g.p.Resize(h.size());
    for (std::size_t i = 0; i < h.size(); ++i) g.p[i] = {h[i].y / h[i].x, h[i].z / h[i].x};
    g.lo = g.hi = g.p.front();
    for (const Vector2 q : g.p) {
        g.lo = {std::min(g.lo.x, q.x), std::min(g.lo.y, q.y)};
        g.hi = {std::max(g.hi.x, q.x), std::max(g.hi.y, q.y)};
    }
    g.cone = ConeOf(g.p.begin(), g.p.size());
    g.fat = FatLineOf(g.p);
}

// de Casteljau at the middle, into lists of h's size.
template <typename List>
void Halve(const List& h, List& left, List& right) {
    const std::size_t n = h.size();
    // The levels run in `left` (a copy of h) from its end, which each level shortens.
    std::copy(h.begin(), h.end(), left.begin());
    for (std::size_t l = 0; l < n; ++l) {
        right[n - 1 - l] = left[n - 1];
        for (std::size_t i = n - 1; i > l; --i) left[i] = 0.5 * (left[i - 1] + left[i]);
    }
}

void Split(const Segment& g, Segment& left, Segment& right) {
    left.h.Resize(g.h.size());
    right.h.Resize(g.h.size());
    Halve(g.h, left.h, right.h);
    const double mid = 0.5 * (g.s0 + g.s1);
    Finish(left, g.s0, mid);
    Finish(right, mid, g.s1);
}

double Diagonal(const Segment& g) {
    return (g.hi - g.lo).Length();
}

bool BoxesMeet(const Segment& a, const Segment& b, double eps) {
    return a.lo.x <= b.hi.x + eps && b.lo.x <= a.hi.x + eps && a.lo.y <= b.hi.y + eps &&
           b.lo.y <= a.hi.y + eps;
}

// The control points of b all lie on one side of a's fat line, outside it.
bool FatLineApart(const Segment& a, const Segment& b, double eps) {
    const FatLine& f = a.fat;
    if (!f.valid) return false;
    bool above = true, below = true;
    for (const Vector2 q : b.p) {
        const double d = Dot(q - f.origin, f.normal);
        above = above && d > f.hi + eps;
        below = below && d < f.lo - eps;
    }
    return above || below;
}

// ---- Newton refinement ----------------------------------------------------------------

// A(s) = B(t).
bool NewtonCross(const RationalPiece& A, const RationalPiece& B, double& s, double& t) {
    for (int i = 0; i < 40; ++i) {
        const PlaneJet a = At(A, s), b = At(B, t);
        const Vector2 f = a.point - b.point;
        const double c = Cross(a.first, b.first);
        if (!(std::fabs(c) > 0.0) || !std::isfinite(c)) return false;
        const double ds = -Cross(f, b.first) / c;
        const double dt = Cross(a.first, f) / c;
        s += ds;
        t += dt;
        if (!(s > -0.5 && s < 1.5 && t > -0.5 && t < 1.5)) return false;
        if (std::fabs(ds) <= 1e-15 && std::fabs(dt) <= 1e-15) return true;
        if (f.x == 0.0 && f.y == 0.0) return true;
    }
    // Slow convergence: a tangency, which the contact search refines.
    return false;
}

// Parallel tangents and B(t) - A(s) normal to A: a tangential contact.
bool NewtonContact(const RationalPiece& A, const RationalPiece& B, double& s, double& t) {
    for (int i = 0; i < 40; ++i) {
        const PlaneJet a = At(A, s), b = At(B, t);
        const Vector2 f = a.point - b.point;
        const double h1 = Cross(a.first, b.first);
        const double h2 = Dot(f, a.first);
        const double j11 = Cross(a.second, b.first), j12 = Cross(a.first, b.second);
        const double j21 = Dot(a.first, a.first) + Dot(f, a.second), j22 = -Dot(b.first, a.first);
        const double det = j11 * j22 - j12 * j21;
        if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
        const double ds = -(h1 * j22 - j12 * h2) / det;
        const double dt = -(j11 * h2 - h1 * j21) / det;
        s += ds;
        t += dt;
        if (!(s > -0.5 && s < 1.5 && t > -0.5 && t < 1.5)) return false;
        if (std::fabs(ds) <= 1e-15 && std::fabs(dt) <= 1e-15) return true;
    }
    return false;
}

// The parameter of the point of P nearest to q, from s.
double Foot(const RationalPiece& P, Vector2 q, double s) {
    for (int i = 0; i < 30; ++i) {
        const PlaneJet j = At(P, s);
        const Vector2 f = j.point - q;
        const double g = Dot(f, j.first);
        const double dg = Dot(j.first, j.first) + Dot(f, j.second);
        if (!(dg > 0.0)) break;
        const double next = std::clamp(s - g / dg, 0.0, 1.0);
        if (std::fabs(next - s) <= 1e-15) {
            s = next;
            break;
        }
        s = next;
    }
    return s;
}

// Whether q lies within tol of P (on segment g of it): the segments whose box and fat line
// are near q are halved down to a small one, whose foot point decides.
bool NearPiece(const RationalPiece& P, const Segment& g, Vector2 q, double tol, double& s,
               int depth = 0) {
    if (q.x < g.lo.x - tol || q.x > g.hi.x + tol || q.y < g.lo.y - tol || q.y > g.hi.y + tol) {
        return false;
    }
    const FatLine& f = g.fat;
    if (f.valid) {
        const double d = Dot(q - f.origin, f.normal);
        if (d > f.hi + tol || d < f.lo - tol) return false;
    }
    if (Diagonal(g) < 1e-3 * (1.0 + q.Length()) || depth >= 60) {
        s = Foot(P, q, 0.5 * (g.s0 + g.s1));
        return (At(P, s).point - q).Length() <= tol;
    }
    Segment l, r;
    Split(g, l, r);
    return NearPiece(P, l, q, tol, s, depth + 1) || NearPiece(P, r, q, tol, s, depth + 1);
}

// ---- One pair of pieces -----------------------------------------------------------------

// Pairs a search may look at: one without overlaps needs a few hundred; one along a shared
// stretch a thousand per level.
constexpr long kQuickBudget = 20000;
constexpr long kFullBudget = 400000;

struct Candidate {
    double s = 0.0;  // on piece A
    double t = 0.0;  // on piece B
};

struct PairSearch {
    const RationalPiece& A;
    const RationalPiece& B;
    double eps;                               // rounding of coordinates
    double tiny;                              // a segment this small is a point
    double tol;                               // distance of a contact
    std::vector<std::array<double, 4>> skip;  // overlaps: [s0, s1] x [t0, t1]
    std::vector<Candidate> found;
    long budget = kFullBudget;

    void Keep(double s, double t, const Segment& a, const Segment& b, double margin) {
        const double ma = margin * (a.s1 - a.s0) + 1e-12, mb = margin * (b.s1 - b.s0) + 1e-12;
        if (s < a.s0 - ma || s > a.s1 + ma || t < b.s0 - mb || t > b.s1 + mb) return;
        s = std::clamp(s, 0.0, 1.0);
        t = std::clamp(t, 0.0, 1.0);
        if ((At(A, s).point - At(B, t).point).Length() > tol) return;
        found.push_back({s, t});
    }

    // A tiny pair whose tangents may be parallel: a touch, a crossing at a tiny angle, or a
    // contact of higher order (where both refinements stall and the middle is kept).
    void Contact(const Segment& a, const Segment& b) {
        const std::size_t before = found.size();
        double s = 0.5 * (a.s0 + a.s1), t = 0.5 * (b.s0 + b.s1);
        // The neighbours of a contact are small pairs too: one refinement serves them.
        for (const Candidate& c : found) {
            if (std::fabs(c.s - s) < 1e-4 && std::fabs(c.t - t) < 1e-4) return;
        }
        if (NewtonContact(A, B, s, t)) Keep(s, t, a, b, 4.0);
        if (found.size() > before) return;
        s = 0.5 * (a.s0 + a.s1);
        t = 0.5 * (b.s0 + b.s1);
        if (NewtonCross(A, B, s, t)) Keep(s, t, a, b, 4.0);
        if (found.size() > before) return;
        Keep(0.5 * (a.s0 + a.s1), 0.5 * (b.s0 + b.s1), a, b, 0.0);
    }

    bool Skipped(const Segment& a, const Segment& b) const {
        for (const auto& r : skip) {
            if (a.s0 >= r[0] && a.s1 <= r[1] && b.s0 >= r[2] && b.s1 <= r[3]) return true;
        }
        return false;
    }

    void Find(const Segment& a, const Segment& b, int depth) {
        if (--budget < 0) return;
        if (!BoxesMeet(a, b, eps)) return;
        if (Skipped(a, b)) return;
        if (FatLineApart(a, b, eps) || FatLineApart(b, a, eps)) return;
        const double da = Diagonal(a), db = Diagonal(b);
        const bool small = std::max(da, db) < tiny || depth >= 200;
        if (ConesDisjoint(a.cone, b.cone)) {
            // At most one crossing: Newton from where the chords cross.
            const Vector2 ca = a.p.back() - a.p.front(), cb = b.p.back() - b.p.front();
            const double c = Cross(ca, cb);
            double u = 0.5, v = 0.5;
            if (std::fabs(c) > 0.0) {
                const Vector2 f = b.p.front() - a.p.front();
                u = std::clamp(Cross(f, cb) / c, 0.0, 1.0);
                v = std::clamp(Cross(f, ca) / c, 0.0, 1.0);
            }
            double s = a.s0 + u * (a.s1 - a.s0), t = b.s0 + v * (b.s1 - b.s0);
            if (NewtonCross(A, B, s, t)) {
                const std::size_t before = found.size();
                Keep(s, t, a, b, 1e-6);
                if (found.size() > before) return;
            }
        }
        if (small) {
            Contact(a, b);
            return;
        }
        Segment l, r;
        if (da >= db) {
            Split(a, l, r);
            Find(l, b, depth + 1);
            Find(r, b, depth + 1);
        } else {
            Split(b, l, r);
            Find(a, l, depth + 1);
            Find(a, r, depth + 1);
        }
    }

    // The piece with itself: a part whose tangents span less than a half turn has no
    // self-intersection.
    void FindSelf(const Segment& g, int depth) {
        if (--budget < 0) return;
        if (g.cone.valid || Diagonal(g) < tiny || depth >= 200) return;
        Segment l, r;
        Split(g, l, r);
        FindSelf(l, depth + 1);
        FindSelf(r, depth + 1);
        Find(l, r, depth + 1);
    }
};

// Overlaps of two pieces: each stretch starts and ends at a piece end lying on the other.
std::vector<std::array<double, 4>> PieceOverlaps(const RationalPiece& A, const RationalPiece& B,
                                                 const Segment& a, const Segment& b, double tol) {
    std::vector<Candidate> ends;
    double x = 0.0;
    for (const double s : {0.0, 1.0}) {
        if (NearPiece(B, b, At(A, s).point, tol, x)) ends.push_back({s, x});
    }
    for (const double t : {0.0, 1.0}) {
        if (NearPiece(A, a, At(B, t).point, tol, x)) ends.push_back({x, t});
    }
    std::vector<std::array<double, 4>> out;
    if (ends.size() < 2) return out;
    std::sort(ends.begin(), ends.end(),
              [](const Candidate& p, const Candidate& q) { return p.s < q.s; });
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const Candidate p = ends[i], q = ends[i + 1];
        if (!(q.s - p.s > 1e-9) || !(std::fabs(q.t - p.t) > 1e-9)) continue;
        bool on = true;
        for (const double f : {0.25, 0.5, 0.75}) {
            on = on && NearPiece(B, b, At(A, p.s + f * (q.s - p.s)).point, tol, x);
        }
        if (on) out.push_back({p.s, q.s, p.t, q.t});
    }
    return out;
}

double Global(const RationalPiece& p, double s) {
    return s == 1.0 ? p.b : p.a + s * (p.b - p.a);
}

// A found point with where it lies on each piece.
struct Found {
    std::size_t pieceA, pieceB;
    double s, t;  // on the pieces
    double tA, tB;
    double gap = 0.0;   // |A - B|
    double sine = 1.0;  // of the angle between the tangents
    bool touching = false;
};

struct Tolerances {
    double eps, tiny, tol;
};

Tolerances TolerancesFor(const IntersectionCurve& a, const IntersectionCurve& b) {
    const Vector2 lo(std::min(a.lo.x, b.lo.x), std::min(a.lo.y, b.lo.y));
    const Vector2 hi(std::max(a.hi.x, b.hi.x), std::max(a.hi.y, b.hi.y));
    const double scale = std::max(1.0, (hi - lo).Length());
    return {1e-12 * scale, 1e-6 * scale, 1e-10 * scale};
}

// The side of B that A(u) lies on: the distance from B's tangent at the foot point, signed.
double Side(const RationalPiece& A, const RationalPiece& B, double u, double t) {
    const Vector2 q = At(A, u).point;
    const PlaneJet g = At(B, Foot(B, q, t));
    const double l = g.first.Length();
    return l > 0.0 ? Cross(g.first, q - g.point) / l : 0.0;
}

// A meeting where the tangents are close to parallel: a crossing when A changes sides of B
// nearby (the crossing then found by bisection, also where the contact is of higher order,
// as at an inflection), else a touch. Distances below `noise` have no sign.
bool RefineContact(const RationalPiece& A, const RationalPiece& B, double& s, double& t,
                   double noise) {
    const auto side = [&](double u) {
        const double d = Side(A, B, u, t);
        return std::fabs(d) <= noise ? 0.0 : d;
    };
    for (double step = 1e-12; step <= 1e-2; step *= 10.0) {
        const double lo = std::max(0.0, s - step), hi = std::min(1.0, s + step);
        const double a = side(lo), b = side(hi);
        if (a == 0.0 || b == 0.0) continue;
        // Both on one side: a touch once they are clearly apart, away from the contact.
        if ((a < 0.0) == (b < 0.0)) {
            if (std::min(std::fabs(a), std::fabs(b)) > 1e7 * noise) return true;
            continue;
        }
        double l = lo, h = hi;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (l + h);
            if (mid == l || mid == h) break;
            const double f = side(mid);
            if (f == 0.0) {
                l = h = mid;
                break;
            }
            if ((f < 0.0) == (a < 0.0)) {
                l = mid;
            } else {
                h = mid;
            }
        }
        s = 0.5 * (l + h);
        t = Foot(B, At(A, s).point, t);
        return false;
    }
    return true;
}

// Each point once: found again from a neighbouring piece or segment within 1e-9 of both
// parameters, or, where the tangents are close to parallel and the parameters are known
// less sharply, within 1e-5 (the nearest of the two curves' points stays).
std::vector<Found> Distinct(std::vector<Found> all, double rangeA, double rangeB) {
    std::sort(all.begin(), all.end(), [](const Found& p, const Found& q) { return p.tA < q.tA; });
    std::vector<Found> out;
    const double sameA = 1e-9 * std::max(1.0, rangeA), sameB = 1e-9 * std::max(1.0, rangeB);
    for (const Found& f : all) {
        bool known = false;
        for (std::size_t i = out.size(); i-- > 0;) {
            const bool flat = f.sine < 1e-3 && out[i].sine < 1e-3;
            const double near = flat ? 1e4 : 1.0;
            if (f.tA - out[i].tA > near * sameA) {
                if (f.tA - out[i].tA > 1e4 * sameA) break;
                continue;
            }
            if (std::fabs(f.tB - out[i].tB) <= near * sameB) {
                known = true;
                if (f.gap < out[i].gap) out[i] = f;
                break;
            }
        }
        if (!known) out.push_back(f);
    }
    return out;
}

Segment WholeSegment(const RationalPiece& p) {
    Segment g;
    g.h.Resize(p.points.size());
    std::copy(p.points.begin(), p.points.end(), g.h.begin());
    Finish(g, 0.0, 1.0);
    return g;
}

void Collect(PairSearch& search, std::size_t i, std::size_t j, std::vector<Found>& out) {
    for (Candidate c : search.found) {
        PlaneJet a = At(search.A, c.s), b = At(search.B, c.t);
        const auto sine = [&] {
            const double la = a.first.Length(), lb = b.first.Length();
            return la > 0.0 && lb > 0.0 ? std::fabs(Cross(a.first, b.first)) / (la * lb) : 0.0;
        };
        bool touching = false;
        if (sine() <= 1e-6) {
            touching = RefineContact(search.A, search.B, c.s, c.t, 1e-4 * search.tol);
            // A touch of two curves of different curvature is a regular root of the
            // contact conditions.
            double s = c.s, t = c.t;
            if (touching && NewtonContact(search.A, search.B, s, t) && std::fabs(s - c.s) < 1e-6 &&
                std::fabs(t - c.t) < 1e-6) {
                c.s = std::clamp(s, 0.0, 1.0);
                c.t = std::clamp(t, 0.0, 1.0);
            }
            a = At(search.A, c.s);
            b = At(search.B, c.t);
        }
        const double gap = (a.point - b.point).Length();
        if (gap > search.tol) continue;
        out.push_back(
            {i, j, c.s, c.t, Global(search.A, c.s), Global(search.B, c.t), gap, sine(), touching});
    }
}

Intersection MakeIntersection(const IntersectionCurve& a, const Found& f, int ia, int ib) {
    const RationalPiece& A = a.pieces[f.pieceA];
    Intersection x;
    x.curveA = ia;
    x.curveB = ib;
    x.tA = f.tA;
    x.tB = f.tB;
    x.point = At(A, f.s).point;
    x.touching = f.touching;
    return x;
}

// The pieces' forms and the curve's own evaluation agree to rounding, except near a pole
// of the weight where both lose digits: there a crossing is moved to where the drawn
// curves meet.
void Polish(const Curve& a, const Curve& b, Intersection& x) {
    if (x.touching) return;
    Vector2 f = a.PointAt(x.tA) - b.PointAt(x.tB);
    const double scale = std::max(1.0, x.point.Length());
    for (int i = 0; i < 4 && f.Length() > 1e-13 * scale; ++i) {
        const Vector2 da = GeometryAt(a, x.tA).first, db = GeometryAt(b, x.tB).first;
        const double c = Cross(da, db);
        if (!(std::fabs(c) > 0.0)) break;
        const double ta = x.tA - Cross(f, db) / c, tb = x.tB + Cross(da, f) / c;
        const bool inside = ta >= std::min(a.tStart, a.tEnd) && ta <= std::max(a.tStart, a.tEnd) &&
                            tb >= std::min(b.tStart, b.tEnd) && tb <= std::max(b.tStart, b.tEnd);
        const Vector2 g = a.PointAt(ta) - b.PointAt(tb);
        if (!inside || !(g.Length() < f.Length())) break;
        x.tA = ta;
        x.tB = tb;
        f = g;
    }
    x.point = a.PointAt(x.tA);
}

}  // namespace

Result<Intersections> IntersectCurves(const Curve& a, const Curve& b) {
    using R = Result<Intersections>;
    Result<IntersectionCurve> pa = PrepareIntersection(a);
    if (!pa) return R::Failure("curve 0: " + pa.error);
    Result<IntersectionCurve> pb = PrepareIntersection(b);
    if (!pb) return R::Failure("curve 1: " + pb.error);
    Intersections found = IntersectPair(pa.value, pb.value, 0, 1);
    for (Intersection& x : found.points) Polish(a, b, x);
    return R::Success(std::move(found));
}

Result<IntersectionCurve> PrepareIntersection(const Curve& curve) {
    Result<std::vector<RationalPiece>> pieces = RationalPieces(curve);
    if (!pieces) return Result<IntersectionCurve>::Failure(pieces.error);
    IntersectionCurve c;
    c.tStart = curve.tStart;
    c.tEnd = curve.tEnd;
    c.closed = curve.shape == CurveShape::Closed &&
               (curve.kind == CurveKind::BSpline || curve.kind == CurveKind::Roeschel ||
                curve.kind == CurveKind::HermiteRoeschel);
    // Pieces whose weights change sign are halved until they do not; a stretch still mixed
    // after 12 halvings lies within 1/4096 of a pole and is left out.
    std::vector<RationalPiece> work = std::move(pieces.value);
    std::vector<int> depth(work.size(), 0);
    for (std::size_t i = 0; i < work.size(); ++i) {
        RationalPiece p = work[i];
        bool positive = true, negative = true;
        for (const Vector3& q : p.points) {
            positive = positive && q.x > 0.0;
            negative = negative && q.x < 0.0;
        }
        if (negative) {
            for (Vector3& q : p.points) q = -1.0 * q;
            positive = true;
        }
        if (positive) {
            c.pieces.push_back(std::move(p));
            continue;
        }
        if (depth[i] >= 12) continue;
        std::vector<Vector3> l(p.points.size()), r(p.points.size());
        Halve(p.points, l, r);
        const double mid = 0.5 * (p.a + p.b);
        work.push_back({p.a, mid, std::move(l)});
        work.push_back({mid, p.b, std::move(r)});
        depth.push_back(depth[i] + 1);
        depth.push_back(depth[i] + 1);
    }
    std::sort(c.pieces.begin(), c.pieces.end(),
              [](const RationalPiece& p, const RationalPiece& q) { return p.a < q.a; });
    bool first = true;
    for (const RationalPiece& p : c.pieces) {
        for (const Vector3& q : p.points) {
            const Vector2 v(q.y / q.x, q.z / q.x);
            if (first) c.lo = c.hi = v;
            first = false;
            c.lo = {std::min(c.lo.x, v.x), std::min(c.lo.y, v.y)};
            c.hi = {std::max(c.hi.x, v.x), std::max(c.hi.y, v.y)};
        }
    }
    return Result<IntersectionCurve>::Success(std::move(c));
}

Intersections IntersectPair(const IntersectionCurve& a, const IntersectionCurve& b, int ia,
                            int ib) {
    Intersections result;
    const Tolerances tol = TolerancesFor(a, b);
    std::vector<Found> found;
    std::vector<Overlap> overlaps;
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        const Segment sa = WholeSegment(a.pieces[i]);
        for (std::size_t j = 0; j < b.pieces.size(); ++j) {
            const Segment sb = WholeSegment(b.pieces[j]);
            if (!BoxesMeet(sa, sb, tol.tol)) continue;
            PairSearch search{a.pieces[i], b.pieces[j], tol.eps, tol.tiny, tol.tol, {}, {}};
            // Pieces that overlap keep every pair along the shared stretch: the search runs
            // out of pairs, and runs again without the overlaps.
            search.budget = kQuickBudget;
            search.Find(sa, sb, 0);
            if (search.budget < 0) {
                search.found.clear();
                search.budget = kFullBudget;
                search.skip = PieceOverlaps(a.pieces[i], b.pieces[j], sa, sb, tol.tol);
                for (const auto& r : search.skip) {
                    overlaps.push_back({ia, ib, Global(a.pieces[i], r[0]),
                                        Global(a.pieces[i], r[1]), Global(b.pieces[j], r[2]),
                                        Global(b.pieces[j], r[3])});
                }
                search.Find(sa, sb, 0);
            }
            Collect(search, i, j, found);
        }
    }
    // Stretches over several pieces come as one.
    std::sort(overlaps.begin(), overlaps.end(),
              [](const Overlap& p, const Overlap& q) { return p.a0 < q.a0; });
    const double same = 1e-9 * std::max(1.0, std::fabs(b.tEnd - b.tStart));
    for (const Overlap& o : overlaps) {
        if (!result.overlaps.empty()) {
            Overlap& last = result.overlaps.back();
            if (std::fabs(o.a0 - last.a1) <= same && std::fabs(o.b0 - last.b1) <= same) {
                last.a1 = o.a1;
                last.b1 = o.b1;
                continue;
            }
        }
        result.overlaps.push_back(o);
    }
    for (const Found& f :
         Distinct(std::move(found), std::fabs(a.tEnd - a.tStart), std::fabs(b.tEnd - b.tStart))) {
        bool inside = false;
        for (const Overlap& o : result.overlaps) {
            inside = inside ||
                     (f.tA >= o.a0 - same && f.tA <= o.a1 + same &&
                      f.tB >= std::min(o.b0, o.b1) - same && f.tB <= std::max(o.b0, o.b1) + same);
        }
        if (!inside) result.points.push_back(MakeIntersection(a, f, ia, ib));
    }
    return result;
}

Intersections IntersectSelf(const IntersectionCurve& c, int index) {
    Intersections result;
    const Tolerances tol = TolerancesFor(c, c);
    const double same = 1e-9 * std::max(1.0, std::fabs(c.tEnd - c.tStart));
    std::vector<Found> found;
    const std::size_t n = c.pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Segment si = WholeSegment(c.pieces[i]);
        {
            PairSearch search{c.pieces[i], c.pieces[i], tol.eps, tol.tiny, tol.tol, {}, {}};
            search.FindSelf(si, 0);
            Collect(search, i, i, found);
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            const Segment sj = WholeSegment(c.pieces[j]);
            if (!BoxesMeet(si, sj, tol.tol)) continue;
            const bool adjacent = j == i + 1 || (c.closed && i == 0 && j == n - 1);
            if (adjacent) {
                // Neighbours whose tangents together span less than a half turn meet only
                // where they join.
                const Segment& first = j == i + 1 ? si : sj;
                const Segment& second = j == i + 1 ? sj : si;
                std::vector<Vector2> both(first.p.begin(), first.p.end());
                both.insert(both.end(), second.p.begin(), second.p.end());
                if (ConeOf(both.data(), both.size()).valid) continue;
            }
            PairSearch search{c.pieces[i], c.pieces[j], tol.eps, tol.tiny, tol.tol, {}, {}};
            search.Find(si, sj, 0);
            Collect(search, i, j, found);
        }
    }
    for (Found& f : found) {
        if (f.tA > f.tB) {
            std::swap(f.tA, f.tB);
            std::swap(f.s, f.t);
            std::swap(f.pieceA, f.pieceB);
        }
    }
    // Where the curve joins itself: one point, not an intersection. (Next to a joint the
    // contact refinement ends anywhere on the line s = t, and a loop this small would be
    // below the tolerance of a contact anyway.)
    std::erase_if(found, [&](const Found& f) {
        const bool joint = std::fabs(f.tA - f.tB) <= 1e4 * same;
        const bool ends =
            c.closed && std::fabs(f.tA - c.tStart) <= same && std::fabs(f.tB - c.tEnd) <= same;
        return joint || ends;
    });
    for (const Found& f :
         Distinct(std::move(found), std::fabs(c.tEnd - c.tStart), std::fabs(c.tEnd - c.tStart))) {
        result.points.push_back(MakeIntersection(c, f, index, index));
    }
    return result;
}

Result<Intersections> IntersectDrawing(const std::vector<Curve>& curves, std::optional<int> curve,
                                       std::optional<int> with) {
    using R = Result<Intersections>;
    const int count = static_cast<int>(curves.size());
    for (const std::optional<int>& i : {curve, with}) {
        if (i && (*i < 0 || *i >= count)) {
            return R::Failure("the drawing has no curve " + std::to_string(*i));
        }
    }
    if (with && !curve) return R::Failure("a second curve needs a first one");
    std::vector<IntersectionCurve> prepared(curves.size());
    std::vector<bool> ready(curves.size(), false);
    const auto prepare = [&](int i) -> std::string {
        if (ready[static_cast<std::size_t>(i)]) return {};
        Result<IntersectionCurve> p = PrepareIntersection(curves[static_cast<std::size_t>(i)]);
        if (!p) return "curve " + std::to_string(i) + ": " + p.error;
        prepared[static_cast<std::size_t>(i)] = std::move(p.value);
        ready[static_cast<std::size_t>(i)] = true;
        return {};
    };
    std::vector<std::pair<int, int>> pairs;
    if (curve && with) {
        pairs.push_back({std::min(*curve, *with), std::max(*curve, *with)});
    } else {
        for (int i = 0; i < count; ++i) {
            for (int j = i; j < count; ++j) {
                if (!curve || i == *curve || j == *curve) pairs.push_back({i, j});
            }
        }
    }
    Intersections all;
    for (const auto& [i, j] : pairs) {
        for (const int k : {i, j}) {
            const std::string error = prepare(k);
            if (!error.empty()) return R::Failure(error);
        }
        const IntersectionCurve& a = prepared[static_cast<std::size_t>(i)];
        const IntersectionCurve& b = prepared[static_cast<std::size_t>(j)];
        if (a.pieces.empty() || b.pieces.empty()) continue;
        if (i != j && (a.lo.x > b.hi.x || b.lo.x > a.hi.x || a.lo.y > b.hi.y || b.lo.y > a.hi.y))
            continue;
        Intersections found = i == j ? IntersectSelf(a, i) : IntersectPair(a, b, i, j);
        for (Intersection& x : found.points) {
            Polish(curves[static_cast<std::size_t>(i)], curves[static_cast<std::size_t>(j)], x);
        }
        all.points.insert(all.points.end(), found.points.begin(), found.points.end());
        all.overlaps.insert(all.overlaps.end(), found.overlaps.begin(), found.overlaps.end());
    }
    return R::Success(std::move(all));
}

std::vector<double> CutParameters(const Intersections& found, int index) {
    std::vector<double> cuts;
    for (const Intersection& x : found.points) {
        if (x.curveA == index) cuts.push_back(x.tA);
        if (x.curveB == index) cuts.push_back(x.tB);
    }
    for (const Overlap& o : found.overlaps) {
        if (o.curveA == index) cuts.insert(cuts.end(), {o.a0, o.a1});
        if (o.curveB == index) cuts.insert(cuts.end(), {o.b0, o.b1});
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

Result<std::vector<Curve>> SplitAtIntersections(const std::vector<Curve>& curves, int index) {
    Result<Intersections> found = IntersectDrawing(curves, index, std::nullopt);
    if (!found) return Result<std::vector<Curve>>::Failure(found.error);
    return CutAtParameters(curves[static_cast<std::size_t>(index)],
                           CutParameters(found.value, index));
}

Result<std::vector<Curve>> Trim(const std::vector<Curve>& curves, int index, double t) {
    using R = Result<std::vector<Curve>>;
    Result<Intersections> found = IntersectDrawing(curves, index, std::nullopt);
    if (!found) return R::Failure(found.error);
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    if (!(t >= curve.tStart && t <= curve.tEnd)) {
        return R::Failure("the parameter must lie in the curve's range");
    }
    std::vector<double> cuts = CutParameters(found.value, index);
    std::erase_if(cuts, [&](double c) { return !(c > curve.tStart && c < curve.tEnd); });
    if (cuts.empty()) return R::Failure("the curve meets no other curve where it could be cut");
    Result<std::vector<Curve>> pieces = CutAtParameters(curve, cuts);
    if (!pieces) return pieces;
    std::vector<Curve>& s = pieces.value;
    std::size_t hit = 0;
    while (hit < cuts.size() && t > cuts[hit]) ++hit;
    const bool closed = PrepareIntersection(curve).value.closed;
    std::vector<Curve> out;
    if (closed && s.size() >= 2) {
        // The first and the last stretch are one across the start.
        const bool across = hit == 0 || hit + 1 == s.size();
        if (!across) {
            // Its parts' outer ends may be unclamped: it is joined from the exact Bezier
            // pieces of both, each a NURBS curve over its own parameters.
            Result<std::vector<Stretch>> stretches = SplitAtParameters(curve, cuts);
            if (!stretches) return R::Failure(stretches.error);
            std::vector<BezierPiece> parts = std::move(stretches.value.back().pieces);
            for (BezierPiece& p : stretches.value.front().pieces) parts.push_back(std::move(p));
            Curve joined;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const Curve& b = parts[i].curve;
                const int order = b.controlPoints.count;
                DoubleArray knots(2 * order);
                for (int j = 0; j < order; ++j) {
                    knots.data[static_cast<std::size_t>(j)] = parts[i].tStart;
                    knots.data[static_cast<std::size_t>(order + j)] = parts[i].tEnd;
                }
                CurveSettings settings = curve.Settings();
                settings.kind = CurveKind::Nurbs;
                settings.order = order;
                settings.shape = CurveShape::Ordinary;
                const Curve piece(b.controlPoints, knots, settings);
                if (i == 0) {
                    joined.Assign(piece);
                    continue;
                }
                Result<Curve> next = JoinNurbs(joined, piece);
                if (!next) return R::Failure(next.error);
                joined.Assign(next.value);
            }
            Result<KnotRemoval> simpler = SimplifyKnots(joined, 1e-12);
            out.emplace_back().Assign(simpler ? simpler.value.curve : joined);
        }
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            if (i != hit) out.emplace_back().Assign(s[i]);
        }
        return R::Success(std::move(out));
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != hit) out.emplace_back().Assign(s[i]);
    }
    return R::Success(std::move(out));
}

}  // namespace lom
