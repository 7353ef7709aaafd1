// Joins of curve ends from the geometry at tStart and tEnd.
#include "analysis/continuity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "analysis/differential.h"

namespace lom {

namespace {

// Grades how curve ends meet by comparing point, then tangent, then curvature, and stopping at the
// first that disagrees. Compare does the grading on geometry taken at tStart or tEnd; AnalyzeJoin
// feeds it one chosen pair of ends, FindJoins all pairs from different curves.
CurveGeometry EndGeometry(const Curve& c, CurveEnd end) {
    return GeometryAt(c, end == CurveEnd::Start ? c.tStart : c.tEnd);
}

// The second curve is left from the join: forwards from its start, backwards from its end.
// The first curve is reached: forwards at its end, backwards at its start.
JoinReport Compare(const CurveGeometry& a, CurveEnd aEnd, const CurveGeometry& b, CurveEnd bEnd) {
    JoinReport r;
    r.distance = (a.point - b.point).Length();
    if (!(r.distance <= kJoinDistance)) return r;
    r.continuity = Continuity::G0;
    if (!a.Regular() || !b.Regular()) return r;
    const double aSign = aEnd == CurveEnd::End ? 1.0 : -1.0;
    const double bSign = bEnd == CurveEnd::Start ? 1.0 : -1.0;
    const Vector2 ta = aSign * *a.tangent;
    const Vector2 tb = bSign * *b.tangent;
    r.angle = std::atan2(std::fabs(Cross(ta, tb)), Dot(ta, tb));
    r.firstCurvature = aSign * *a.curvature;
    r.secondCurvature = bSign * *b.curvature;
    if (!(*r.angle <= kJoinAngle)) return r;
    r.continuity = Continuity::G1;
    const double ka = *r.firstCurvature;
    const double kb = *r.secondCurvature;
    const double difference = std::fabs(ka - kb);
    const double scale = std::max(std::fabs(ka), std::fabs(kb));
    if (difference <= kJoinCurvature * scale || scale <= kFlatCurvature) {
        r.continuity = Continuity::G2;
    }
    return r;
}

}  // namespace

const char* ContinuityName(Continuity grade) {
    switch (grade) {
        case Continuity::G0:
            return "G0";
        case Continuity::G1:
            return "G1";
        case Continuity::G2:
            return "G2";
        case Continuity::None:
            break;
    }
    return "none";
}

JoinReport AnalyzeJoin(const Curve& first, CurveEnd firstEnd, const Curve& second,
                       CurveEnd secondEnd) {
    return Compare(EndGeometry(first, firstEnd), firstEnd, EndGeometry(second, secondEnd),
                   secondEnd);
}

namespace {

// A grid cell of one coordinate: its number where doubles are denser than the cells, else
// the coordinate itself (beyond 1e15 neighbouring doubles are 0.125 apart, so ends that
// meet there are equal in it) flagged as such.
struct Cell {
    bool exact;
    std::int64_t key;
    auto operator<=>(const Cell&) const = default;
};

constexpr double kDenseLimit = 1e15;

Cell CellOf(double v) {
    if (std::fabs(v) < kDenseLimit) {
        return {false, static_cast<std::int64_t>(std::floor(v / kJoinDistance))};
    }
    return {true, std::bit_cast<std::int64_t>(v)};
}

struct End {
    int curve;
    CurveEnd end;
    Vector2 at;
};

using CellKey = std::pair<Cell, Cell>;

// The cells whose ends may be within kJoinDistance of p.
std::vector<CellKey> Neighbourhood(Vector2 p) {
    const Cell cx = CellOf(p.x);
    const Cell cy = CellOf(p.y);
    std::vector<CellKey> out;
    for (int dx = cx.exact ? 0 : -1; dx <= (cx.exact ? 0 : 1); ++dx) {
        for (int dy = cy.exact ? 0 : -1; dy <= (cy.exact ? 0 : 1); ++dy) {
            out.push_back({{cx.exact, cx.key + dx}, {cy.exact, cy.key + dy}});
        }
    }
    return out;
}

auto JoinKey(const Join& j) {
    return std::make_tuple(j.first, j.second, j.firstEnd == CurveEnd::End,
                           j.secondEnd == CurveEnd::End);
}

}  // namespace

JoinSearch SearchJoins(const std::vector<Curve>& curves, std::optional<int> only) {
    std::vector<End> ends;
    ends.reserve(2 * curves.size());
    std::map<CellKey, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        for (const CurveEnd e : {CurveEnd::Start, CurveEnd::End}) {
            const Vector2 at = c.PointAt(e == CurveEnd::Start ? c.tStart : c.tEnd);
            if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;  // meets nothing
            ends.push_back({static_cast<int>(i), e, at});
            grid[{CellOf(at.x), CellOf(at.y)}].push_back(ends.size() - 1);
        }
    }
    // The geometry of an end, computed when it is first compared.
    std::vector<std::optional<CurveGeometry>> geometry(ends.size());
    const auto geometryOf = [&](std::size_t i) -> const CurveGeometry& {
        if (!geometry[i]) {
            geometry[i] = EndGeometry(curves[static_cast<std::size_t>(ends[i].curve)], ends[i].end);
        }
        return *geometry[i];
    };
    JoinSearch out;
    // Pairs left out, packed: lower curve, higher curve, and the two ends in the low bits.
    const auto pack = [](const Join& j) {
        return (static_cast<std::uint64_t>(j.first) << 33) |
               (static_cast<std::uint64_t>(j.second) << 2) |
               (j.firstEnd == CurveEnd::End ? 2u : 0u) | (j.secondEnd == CurveEnd::End ? 1u : 0u);
    };
    std::vector<std::uint64_t> unlisted;
    for (std::size_t a = 0; a < ends.size(); ++a) {
        const End& x = ends[a];
        if (only && x.curve != *only) continue;
        int compared = 0;
        int listed = 0;
        for (const CellKey& key : Neighbourhood(x.at)) {
            const auto cell = grid.find(key);
            if (cell == grid.end()) continue;
            const std::vector<std::size_t>& inCell = cell->second;
            for (std::size_t k = 0; k < inCell.size(); ++k) {
                const std::size_t b = inCell[k];
                const End& y = ends[b];
                if (y.curve == x.curve) continue;
                if (compared == kMaxComparedPerEnd) {
                    // The rest of the cell, less the ends of x's own curve among them (a
                    // cell lists its ends in order, so a search finds them).
                    std::uint64_t rest = inCell.size() - k;
                    for (std::size_t own = a > 0 ? a - 1 : 0; own <= a + 1; ++own) {
                        if (own < ends.size() && ends[own].curve == x.curve &&
                            std::binary_search(inCell.begin() + static_cast<std::ptrdiff_t>(k),
                                               inCell.end(), own)) {
                            --rest;
                        }
                    }
                    out.uncompared += rest;
                    break;
                }
                ++compared;
                // Each pair the lower curve first.
                const bool lower = x.curve < y.curve;
                const End& p = lower ? x : y;
                const End& q = lower ? y : x;
                const JoinReport r =
                    Compare(geometryOf(lower ? a : b), p.end, geometryOf(lower ? b : a), q.end);
                if (r.continuity == Continuity::None) continue;
                Join join{p.curve, p.end, q.curve, q.end, r};
                if (listed < kMaxJoinsPerEnd) {
                    ++listed;
                    out.joins.push_back(join);
                } else {
                    unlisted.push_back(pack(join));
                }
            }
        }
    }
    const auto before = [](const Join& p, const Join& q) { return JoinKey(p) < JoinKey(q); };
    const auto same = [](const Join& p, const Join& q) { return JoinKey(p) == JoinKey(q); };
    std::sort(out.joins.begin(), out.joins.end(), before);
    out.joins.erase(std::unique(out.joins.begin(), out.joins.end(), same), out.joins.end());
    // A pair left out from one end may be listed from the other.
    std::vector<std::uint64_t> listedKeys;
    listedKeys.reserve(out.joins.size());
    for (const Join& j : out.joins) listedKeys.push_back(pack(j));
    std::sort(listedKeys.begin(), listedKeys.end());
    std::sort(unlisted.begin(), unlisted.end());
    unlisted.erase(std::unique(unlisted.begin(), unlisted.end()), unlisted.end());
    for (const std::uint64_t key : unlisted) {
        if (!std::binary_search(listedKeys.begin(), listedKeys.end(), key)) ++out.unlisted;
    }
    return out;
}

std::vector<Join> FindJoins(const std::vector<Curve>& curves) {
    return SearchJoins(curves).joins;
}

}  // namespace lom
