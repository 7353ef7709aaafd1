// Joins of curve ends from the geometry at tStart and tEnd.
#include "analysis/continuity.h"

#include <algorithm>
#include <cmath>

#include "analysis/differential.h"

namespace lom {

namespace {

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

std::vector<Join> FindJoins(const std::vector<Curve>& curves) {
    struct Ends {
        CurveGeometry start, end;
    };
    std::vector<Ends> ends;
    ends.reserve(curves.size());
    for (const Curve& c : curves) {
        ends.push_back({EndGeometry(c, CurveEnd::Start), EndGeometry(c, CurveEnd::End)});
    }
    const auto at = [&](std::size_t i, CurveEnd e) -> const CurveGeometry& {
        return e == CurveEnd::Start ? ends[i].start : ends[i].end;
    };
    std::vector<Join> joins;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        for (std::size_t j = i + 1; j < curves.size(); ++j) {
            for (const CurveEnd ei : {CurveEnd::Start, CurveEnd::End}) {
                for (const CurveEnd ej : {CurveEnd::Start, CurveEnd::End}) {
                    const JoinReport r = Compare(at(i, ei), ei, at(j, ej), ej);
                    if (r.continuity == Continuity::None) continue;
                    joins.push_back({static_cast<int>(i), ei, static_cast<int>(j), ej, r});
                }
            }
        }
    }
    return joins;
}

}  // namespace lom
