// The kinds' schemes at one parameter, kept level by level, and the blending functions of
// the control points.
#include "analysis/construction.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/forms.h"

namespace lom {

namespace {

using forms::NodeSet;

// The x component of a homogeneous vector is its weight, so it is stored beside the projected
// point. The homogeneous form cannot be averaged after this step, which is why the schemes run on
// Vector3 and convert only their results.
ConstructionPoint Shown(Vector3 h) {
    return {h.FromHomogeneous(), h.x};
}

std::vector<ConstructionPoint> Shown(const std::vector<Vector3>& level) {
    std::vector<ConstructionPoint> out;
    out.reserve(level.size());
    for (const Vector3& h : level) out.push_back(Shown(h));
    return out;
}

// Appends to the levels already in c and does not clear them, so a scheme should call it once on a
// fresh Construction.
void KeepLevels(Construction& c, const std::vector<std::vector<Vector3>>& levels) {
    for (const std::vector<Vector3>& level : levels) c.levels.push_back(Shown(level));
}

// Consecutive(2, 4) gives 2, 3, 4, 5. The count must not be negative, because it is cast to an
// unsigned size.
std::vector<int> Consecutive(int first, int count) {
    std::vector<int> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = first + i;
    return out;
}

// Runs the two-point scheme of kinds 1 and 2 on level 0, keeping every level.
template <typename Alpha>
std::vector<std::vector<Vector3>> Triangle(std::vector<Vector3> q, Alpha alpha) {
    // Level 0 stays at the front of the list and supplies the loop bounds, since q itself shrinks
    // by one point per level. An empty q yields one empty level.
    std::vector<std::vector<Vector3>> levels{q};
    for (std::size_t l = 1; l < levels.front().size(); ++l) {
        for (std::size_t i = 0; i + l < levels.front().size(); ++i) {
            // Works in place from low to high i: q[i + 1] still holds the previous level when q[i]
            // is overwritten. Running the loop downwards would mix two levels.
            q[i] = forms::Mix(q[i], q[i + 1], alpha(i, l), 0.0);
        }
        // The last entry was not recomputed at this level and still belongs to the previous one,
        // so it goes before the copy is kept.
        q.pop_back();
        levels.push_back(q);
    }
    return levels;
}

// Neville's scheme on the nodes that InterpolationNodes keeps. Without nodes, c holds only the
// curve point set by ConstructionAt.
void InterpolationConstruction(const Curve& curve, double t, Construction& c) {
    const NodeSet s = forms::InterpolationNodes(curve);
    if (s.nodes.empty()) return;
    std::vector<Vector3> q;
    for (const int i : s.indices) q.push_back(curve.controlPoints.At(i));
    KeepLevels(c, Triangle(q, [&](std::size_t i, std::size_t l) {
                   // The position of t between the first and last node of the partial interpolant.
                   // With nodes 0, 1, 3 and t = 2, level 1 uses 2 and 0.5, and level 2 uses 2/3;
                   // values outside [0, 1] extrapolate. The nodes must be distinct, or this
                   // divides by zero.
                   return (t - s.nodes[i]) / (s.nodes[i + l] - s.nodes[i]);
               }));
    // The indices of the control points kept, not simply 0, 1, 2, because points may have been
    // left out of the node set.
    c.levelSources = s.indices;
}

// De Casteljau's scheme is the same triangle with the ratio t at every step, whatever the position
// or level.
void BezierConstruction(const Curve& curve, double t, Construction& c) {
    if (curve.controlPoints.count < 1) return;
    KeepLevels(c,
               Triangle(curve.controlPoints.points, [t](std::size_t, std::size_t) { return t; }));
    c.levelSources = Consecutive(0, curve.controlPoints.count);
}

void BSplineConstruction(const Curve& curve, double t, Construction& c) {
    if (!forms::BSplineUsable(curve)) return;
    const int k = forms::KindOrder(curve);
    const int r = forms::BSplineSpan(curve, t);
    // The k extended points that act on span r, from r - k + 1 to r inclusive. With k = 4 and r =
    // 5 these are points 2 to 5, and levelSources below names the same four.
    std::vector<Vector3> v(curve.ExtendedPoints().points.begin() + (r - k + 1),
                           curve.ExtendedPoints().points.begin() + (r + 1));
    std::vector<std::vector<Vector3>> levels;
    forms::DeBoor(
        curve.Knots().data.data(), r, k, v, [t](int) { return t; }, &levels);
    KeepLevels(c, levels);
    c.levelSources = Consecutive(r - k + 1, k);
    c.span = r;
}

// Evaluates the k windows that act on the span, records each as a piece, then blends their values
// by de Boor. The pieces, the level 0 points and levelSources share one order, window q - k + 1
// first.
void RoeschelConstruction(const Curve& curve, double t, Construction& c) {
    if (!forms::RoeschelUsable(curve)) return;
    // Without blending, the result is one level holding extended point 0, with no pieces and no
    // span. RoeschelBasis takes the same branch, and the two must stay in step.
    if (!forms::RoeschelBlends(curve)) {
        c.levels.push_back({Shown(curve.ExtendedPoints().At(0))});
        c.levelSources = {0};
        return;
    }
    const int k = forms::KindOrder(curve);
    // From here on the span, the window polynomials and the blending all use s; using t in one of
    // them would mix two parameters.
    const double s = forms::RoeschelParameter(curve, t);
    const int q = forms::RoeschelSpan(curve, s);
    const std::vector<double> blend = forms::SpanBasis(curve.Knots().data.data(), q, k, s);
    std::vector<Vector3> v;
    for (int h = 0; h < k; ++h) {
        const NodeSet window = forms::RoeschelWindow(curve, q - k + 1 + h);
        const Vector3 value = forms::ValueOf(forms::Lagrange(window, curve.ExtendedPoints()), s);
        LocalPiece p;
        p.index = q - k + 1 + h;
        for (const int i : window.indices) p.data.push_back(Shown(curve.ExtendedPoints().At(i)));
        p.dataIndices = window.indices;
        p.nodes = window.nodes;
        p.value = Shown(value);
        p.blend = blend[static_cast<std::size_t>(h)];
        c.pieces.push_back(std::move(p));
        // The blending needs the homogeneous value. p.value is already projected and serves for
        // display only.
        v.push_back(value);
    }
    std::vector<std::vector<Vector3>> levels;
    forms::DeBoor(
        curve.Knots().data.data(), q, k, v, [s](int) { return s; }, &levels);
    KeepLevels(c, levels);
    c.levelSources = Consecutive(q - k + 1, k);
    c.span = q;
}

// A group's Taylor polynomials of degree 0, 1, ... about `node` at t.
std::vector<Vector2> TaylorValues(std::span<const Vector2> items, double node, double t) {
    // Each entry adds one term to the running sum, so entry i is the Taylor polynomial of degree i
    // and the last one is the full value.
    std::vector<Vector2> out;
    Vector2 sum;
    double term = 1.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Builds (t - node)^i / i! step by step. For t - node = 2 the factors are 1, 2, 2, 4/3.
        if (i > 0) term *= (t - node) / static_cast<double>(i);
        sum = sum + term * items[i];
        out.push_back(sum);
    }
    return out;
}

// The items must not be empty, as values.back() is read below. TaylorConstruction passes at least
// one item, and HermiteConstruction rejects sizes below 1 beforehand.
LocalPiece GroupPiece(int index, std::span<const Vector2> items, double node, double t) {
    LocalPiece p;
    p.index = index;
    for (const Vector2& v : items) p.data.push_back({v, 1.0});
    p.nodes = {node};
    p.groupSizes = {static_cast<std::int32_t>(items.size())};
    p.values = TaylorValues(items, node, t);
    p.value = {p.values.back(), 1.0};
    return p;
}

// True when every group has at least one item and the sizes add up to the number of items: {2, 1}
// fits 3 items, {2, 0, 1} does not. The 64-bit total keeps large sizes from overflowing the sum.
bool SizesDescribe(std::span<const std::int32_t> sizes, std::size_t items) {
    std::int64_t total = 0;
    for (const std::int32_t s : sizes) {
        if (s < 1) return false;
        total += s;
    }
    return !sizes.empty() && total == static_cast<std::int64_t>(items);
}

void TaylorConstruction(const Curve& curve, double t, Construction& c) {
    if (curve.groupPoints.count < 1 || curve.Knots().count < 1) return;
    // Counts the items up to lastIndex, clamped to the stored ones: lastIndex 2 of 5 items uses 3,
    // and a negative lastIndex uses 1. The check above ensures the clamp's upper limit is not
    // below 0. GroupBasis computes the same count.
    const std::size_t used =
        static_cast<std::size_t>(std::clamp(curve.lastIndex, 0, curve.groupPoints.count - 1)) + 1;
    c.pieces.push_back(
        GroupPiece(0, {curve.groupPoints.points.data(), used}, curve.Knots().At(0), t));
}

// Gives one piece per group, each its own Taylor expansion about the group's node. They are not
// combined, so levels stays empty and only c.point holds the curve value.
void HermiteConstruction(const Curve& curve, double t, Construction& c) {
    const std::span<const std::int32_t> sizes = curve.groupSizes.data;
    // The sizes are checked before any span is formed, because the loop below walks the item array
    // by them without further bounds checks. Surplus nodes are allowed, missing ones are not.
    if (!SizesDescribe(sizes, curve.groupPoints.points.size()) ||
        curve.nodes.data.size() < sizes.size()) {
        return;
    }
    std::size_t first = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const std::span<const Vector2> items(curve.groupPoints.points.data() + first,
                                             static_cast<std::size_t>(sizes[g]));
        c.pieces.push_back(GroupPiece(static_cast<int>(g), items, curve.nodes.data[g], t));
        // Moves to the next group's point: sizes {2, 1, 3} start their groups at items 0, 2 and 3.
        first += items.size();
    }
}

// Same course as RoeschelConstruction, but with t used directly, the window knots in place of the
// curve's knots, and windows made of points and derivatives. A window order of 0 leaves only the
// curve point.
void HermiteRoeschelConstruction(const Curve& curve, double t, Construction& c) {
    const int k = forms::WindowOrder(curve);
    if (k == 0) return;
    const int q = forms::HermiteRoeschelSpan(curve, t);
    const std::vector<double> blend = forms::SpanBasis(curve.WindowKnots().data.data(), q, k, t);
    std::vector<Vector3> v;
    for (int h = 0; h < k; ++h) {
        const int w = q - k + 1 + h;
        const std::size_t i = static_cast<std::size_t>(w);
        const Vector3 value = forms::ValueOf(forms::WindowPolynomial(curve, w), t);
        LocalPiece p;
        p.index = w;
        for (const Vector2& item : curve.LocalGroupPoints()[i].points)
            p.data.push_back({item, 1.0});
        p.nodes = curve.LocalNodes()[i].data;
        p.groupSizes = curve.LocalGroupSizes()[i].data;
        p.value = Shown(value);
        p.blend = blend[static_cast<std::size_t>(h)];
        c.pieces.push_back(std::move(p));
        v.push_back(value);
    }
    std::vector<std::vector<Vector3>> levels;
    forms::DeBoor(
        curve.WindowKnots().data.data(), q, k, v, [t](int) { return t; }, &levels);
    KeepLevels(c, levels);
    c.levelSources = Consecutive(q - k + 1, k);
    c.span = q;
}

// ---- Blending functions ---------------------------------------------------------------

struct Term {
    int control;    // the control point the term belongs to
    double weight;  // the homogeneous weight of the point it stands for
    double value;   // its polynomial blending function at t
};

// w_i B_i / sum_j w_j B_j per control point. The plane position of a point is its
// homogeneous one over its guarded weight, and the curve point the homogeneous sum over
// the guarded sum of weights: with these guards the sum of the positions reproduces the
// curve point exactly as the kinds project it.
std::vector<double> Rational(int count, const std::vector<Term>& terms) {
    double total = 0.0;
    for (const Term& term : terms) total += term.weight * term.value;
    const double g = GuardedWeight(total);
    std::vector<double> out(static_cast<std::size_t>(count), 0.0);
    for (const Term& term : terms) {
        // Adds rather than assigns, since several terms may name the same control point; control
        // points without a term stay 0. With weights 1 and 3 and both values 0.5, the total is 2
        // and the results are 0.25 and 0.75.
        out[static_cast<std::size_t>(term.control)] += GuardedWeight(term.weight) * term.value / g;
    }
    return out;
}

std::vector<double> InterpolationBasis(const Curve& c, double t) {
    const NodeSet s = forms::InterpolationNodes(c);
    if (s.nodes.empty()) return {};
    const std::vector<double> l = forms::LagrangeBasis(s.nodes, t);
    std::vector<Term> terms;
    for (std::size_t j = 0; j < l.size(); ++j) {
        // The values are stored under the original control point indices, so a point left out of
        // the node set gets 0 from Rational.
        terms.push_back({s.indices[j], c.controlPoints.At(s.indices[j]).x, l[j]});
    }
    return Rational(c.controlPoints.count, terms);
}

std::vector<double> BezierBasis(const Curve& c, double t) {
    const int n = c.controlPoints.count - 1;
    // Bernstein polynomials in O(n) inside [0, 1]; beyond it (where they change sign) by
    // the triangle that raises the degree one step at a time.
    std::vector<double> b{1.0};
    // A NaN parameter fails this test too and takes the triangle.
    if (t >= 0.0 && t <= 1.0) {
        forms::BernsteinValues(n, t, b);
    } else {
        // Each pass splits every value of degree d - 1 between two neighbours of degree d. For t =
        // 2 and n = 2 the values go from {1} to {-1, 2} to {1, -4, 4}, which still sum to 1.
        for (int d = 1; d <= n; ++d) {
            std::vector<double> next(static_cast<std::size_t>(d + 1), 0.0);
            for (int i = 0; i < d; ++i) {
                next[static_cast<std::size_t>(i)] += (1.0 - t) * b[static_cast<std::size_t>(i)];
                next[static_cast<std::size_t>(i + 1)] += t * b[static_cast<std::size_t>(i)];
            }
            b = std::move(next);
        }
    }
    std::vector<Term> terms;
    for (int i = 0; i <= n; ++i) {
        terms.push_back({i, c.controlPoints.At(i).x, b[static_cast<std::size_t>(i)]});
    }
    return Rational(n + 1, terms);
}

std::vector<double> BSplineBasis(const Curve& c, double t) {
    if (!forms::BSplineUsable(c)) return {};
    const int k = forms::KindOrder(c);
    const int r = forms::BSplineSpan(c, t);
    const std::vector<double> n = forms::SpanBasis(c.Knots().data.data(), r, k, t);
    std::vector<Term> terms;
    for (int h = 0; h < k; ++h) {
        const int i = r - k + 1 + h;
        // A closed shape's extended points after the last control point repeat the first.
        terms.push_back({i % c.controlPoints.count, c.ExtendedPoints().At(i).x,
                         n[static_cast<std::size_t>(h)]});
    }
    return Rational(c.controlPoints.count, terms);
}

std::vector<double> RoeschelBasis(const Curve& c, double t) {
    if (!forms::RoeschelUsable(c)) return {};
    std::vector<Term> terms;
    if (!forms::RoeschelBlends(c)) {
        // The one term is divided by its own guarded weight, so its function is 1 and all the
        // others are 0.
        terms.push_back({forms::RoeschelSource(c, 0), c.ExtendedPoints().At(0).x, 1.0});
        return Rational(c.controlPoints.count, terms);
    }
    const int k = forms::KindOrder(c);
    const double s = forms::RoeschelParameter(c, t);
    const int q = forms::RoeschelSpan(c, s);
    const std::vector<double> blend = forms::SpanBasis(c.Knots().data.data(), q, k, s);
    for (int h = 0; h < k; ++h) {
        const NodeSet window = forms::RoeschelWindow(c, q - k + 1 + h);
        const std::vector<double> l = forms::LagrangeBasis(window.nodes, s);
        for (std::size_t j = 0; j < l.size(); ++j) {
            const int e = window.indices[j];
            // Blend times Lagrange value is the share of one window point. Neighbouring windows
            // can hold the same control point, and Rational sums those shares.
            terms.push_back({forms::RoeschelSource(c, e), c.ExtendedPoints().At(e).x,
                             blend[static_cast<std::size_t>(h)] * l[j]});
        }
    }
    return Rational(c.controlPoints.count, terms);
}

// The Hermite polynomials of the items (item j: 1 for itself, 0 for the others) at t.
std::vector<double> HermiteBasis(std::span<const double> nodes, std::span<const std::int32_t> sizes,
                                 std::size_t items, double t) {
    return forms::HermiteCardinals(nodes, sizes, items, t);
}

// From the blending functions of the items (points and derivative vectors) to those of the
// control points the editor shows: a derivative vector is shown as the tip it reaches from
// its group's point, so it is (tip - point) and its function moves from the point.
std::vector<double> TipBasis(const Curve& c, const std::vector<double>& items) {
    // Starts from a copy so that the subtractions below read the unchanged item functions. For a
    // point P with function a and a tip T with function b, aP + b(T - P) = (a - b)P + bT; values
    // 0.6, 0.3, 0.1 in one group become 0.2, 0.3, 0.1.
    std::vector<double> out(items);
    const std::span<const std::int32_t> sizes = c.groupSizes.data;
    const std::int64_t count = static_cast<std::int64_t>(items.size());
    std::int64_t r = 0;
    std::size_t g = 0;
    const bool taylor = c.kind == CurveKind::Taylor;
    while (r < count) {
        std::int64_t s = taylor ? count : (g < sizes.size() ? sizes[g] : 1);
        // A group takes at least one item, so the loop ends, and never more than remain, so j
        // stays in range even if the sizes do not fit the items.
        s = std::clamp<std::int64_t>(s, 1, count - r);
        for (std::int64_t j = r + 1; j < r + s; ++j) {
            out[static_cast<std::size_t>(r)] -= items[static_cast<std::size_t>(j)];
        }
        r += s;
        ++g;
    }
    // The result has one entry per control point, even where the number of group items differs.
    out.resize(static_cast<std::size_t>(c.controlPoints.count), 0.0);
    return out;
}

std::vector<double> GroupBasis(const Curve& c, double t) {
    const std::size_t count = c.groupPoints.points.size();
    if (count == 0) return {};
    std::vector<double> items(count, 0.0);
    if (c.kind == CurveKind::Taylor) {
        if (c.Knots().count < 1) return {};
        // Items beyond lastIndex do not enter the polynomial; their entries in items stay 0.
        const std::size_t used =
            static_cast<std::size_t>(std::clamp(c.lastIndex, 0, c.groupPoints.count - 1)) + 1;
        const std::int32_t size[] = {static_cast<std::int32_t>(used)};
        const double node[] = {c.Knots().At(0)};
        const std::vector<double> h = HermiteBasis(node, size, used, t);
        std::copy(h.begin(), h.end(), items.begin());
    } else {
        items = HermiteBasis(c.nodes.data, c.groupSizes.data, count, t);
    }
    return TipBasis(c, items);
}

std::vector<double> HermiteRoeschelBasis(const Curve& c, double t) {
    const std::size_t count = c.groupPoints.points.size();
    if (count == 0) return {};
    std::vector<double> items(count, 0.0);
    const int k = forms::WindowOrder(c);
    // Matches the case in which HermiteRoeschelConstruction finds no windows: the first item
    // carries the whole curve.
    if (k == 0) {
        items[0] = 1.0;
        return TipBasis(c, items);
    }
    // Window items are copies; a window node is its group's index, counted on around a
    // closed curve, and the items of a group in a window are its point and lowest
    // derivatives, so node and position name the item. (A window whose sizes do not fit
    // its items is its first item, which the first node and position 0 name.)
    const std::vector<std::int32_t>& sizes = c.groupSizes.data;
    const std::int64_t groups = static_cast<std::int64_t>(sizes.size());
    // offset[g] is the index of group g's first item in groupPoints: sizes {2, 3} give 0, 2, 5.
    std::vector<std::size_t> offset(sizes.size() + 1, 0);
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        offset[g + 1] = offset[g] + static_cast<std::size_t>(sizes[g]);
    }
    const int q = forms::HermiteRoeschelSpan(c, t);
    const std::vector<double> blend = forms::SpanBasis(c.WindowKnots().data.data(), q, k, t);
    for (int h = 0; h < k; ++h) {
        const std::size_t w = static_cast<std::size_t>(q - k + 1 + h);
        const std::vector<double>& nodes = c.LocalNodes()[w].data;
        const std::vector<std::int32_t>& local = c.LocalGroupSizes()[w].data;
        const std::size_t used = std::min<std::size_t>(c.LocalGroupPoints()[w].points.size(),
                                                       static_cast<std::size_t>(k) + 1);
        const std::vector<double> cardinal = HermiteBasis(nodes, local, used, t);
        std::size_t j = 0;
        for (std::size_t gamma = 0; gamma < local.size() && gamma < nodes.size(); ++gamma) {
            const std::int64_t node = std::llround(nodes[gamma]);
            // Wraps negative nodes as well, for which % alone gives a negative result: with 4
            // groups, node 5 is group 1 and node -1 is group 3.
            const std::size_t g = static_cast<std::size_t>(((node % groups) + groups) % groups);
            // p restarts with each group while j runs on through the whole window. j advances even
            // when the item is skipped below, so the cardinals stay aligned with their items.
            for (std::int32_t p = 0; p < local[gamma] && j < used; ++p, ++j) {
                // Without this test, a window group longer than its source group would add to the
                // items of the next group.
                if (p < sizes[g]) {
                    items[offset[g] + static_cast<std::size_t>(p)] +=
                        blend[static_cast<std::size_t>(h)] * cardinal[j];
                }
            }
        }
    }
    return TipBasis(c, items);
}

// The schemes and blending functions of the kinds, in the order of kKindRows.
struct KindAnalysis {
    void (*construction)(const Curve&, double, Construction&);
    std::vector<double> (*basis)(const Curve&, double);
};

// Indexed by kind number minus 1, so the order of the rows matters. Rows 3 and 8 share the
// B-spline functions, and rows 5 and 6 share GroupBasis, which tells them apart by c.kind.
constexpr KindAnalysis kKindAnalysis[] = {
    {InterpolationConstruction, InterpolationBasis},
    {BezierConstruction, BezierBasis},
    {BSplineConstruction, BSplineBasis},
    {RoeschelConstruction, RoeschelBasis},
    {TaylorConstruction, GroupBasis},
    {HermiteConstruction, GroupBasis},
    {HermiteRoeschelConstruction, HermiteRoeschelBasis},
    {BSplineConstruction, BSplineBasis},
};
// Checks the number of rows only; swapped rows would still compile.
static_assert(std::size(kKindAnalysis) == kKindCount, "one row per kind");

const KindAnalysis* AnalysisOf(CurveKind kind) {
    return IsKnownKind(kind) ? &kKindAnalysis[static_cast<int>(kind) - 1] : nullptr;
}

}  // namespace

Construction ConstructionAt(const Curve& curve, double t) {
    Construction c;
    // Set for every curve, before the scheme runs. A scheme that finds its curve unusable returns
    // early and leaves the other fields empty.
    c.point = curve.PointAt(t);
    if (const KindAnalysis* row = AnalysisOf(curve.kind)) row->construction(curve, t, c);
    return c;
}

std::vector<double> BasisAt(const Curve& curve, double t) {
    // The basis functions rely on this check: BezierBasis takes count - 1 as its degree, and
    // BSplineBasis divides by the count.
    if (curve.controlPoints.count < 1) return {};
    const KindAnalysis* row = AnalysisOf(curve.kind);
    return row != nullptr ? row->basis(curve, t) : std::vector<double>{};
}

std::vector<Vector2> BasisFunction(const Curve& curve, int index, int samples) {
    std::vector<Vector2> out;
    if (index < 0 || index >= curve.controlPoints.count || samples < 1) return out;
    out.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // A single sample sits at tStart, which avoids dividing by zero. Five samples over [0, 2]
        // fall at 0, 0.5, 1, 1.5 and 2.
        const double t = samples == 1
                             ? curve.tStart
                             : curve.tStart + (curve.tEnd - curve.tStart) * i / (samples - 1);
        const std::vector<double> b = BasisAt(curve, t);
        // An empty basis counts as 0, so a valid request returns exactly `samples` pairs even for
        // an unusable curve.
        out.emplace_back(t, static_cast<std::size_t>(index) < b.size()
                                ? b[static_cast<std::size_t>(index)]
                                : 0.0);
    }
    return out;
}

}  // namespace lom
