// The comparison of a student's drawing with a reference (drawingcheck.h).
#include "analysis/drawingcheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>

#include "analysis/continuity.h"

namespace lom {

namespace {

// Also stands for "nothing found yet" and "no finite point", so minimum searches can start from it
// without a separate flag.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Samples per curve before refinement: dense enough that the refinement starts next to
// the true extremum on any curve a drawing is likely to hold.
constexpr int kCheckSamples = 512;
// Golden-section steps of a refinement: the bracket shrinks by 0.618 each, so 48 steps
// take a sample spacing below 1e-10 of itself.
constexpr int kRefineSteps = 48;

struct Sample {
    double t;
    Vector2 p;
};

// Keeps a pointer to the curve, not a copy, because the refinements evaluate the curve again; the
// curve must outlive this object. With no finite point the box stays inverted, from plus to minus
// infinity.
struct SampledCurve {
    const Curve* curve = nullptr;
    std::vector<Sample> samples;  // finite points only, increasing t
    double xMin = kInfinity, xMax = -kInfinity, yMin = kInfinity, yMax = -kInfinity;
};

bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Takes 513 evenly spaced parameters, both ends included. Points that are not finite are left out,
// so two neighbouring samples may lie more than one step apart; the searches below therefore take
// their brackets from the stored t, not from a step width.
SampledCurve SampleForCheck(const Curve& curve) {
    SampledCurve s;
    s.curve = &curve;
    s.samples.reserve(kCheckSamples + 1);
    for (int i = 0; i <= kCheckSamples; ++i) {
        const double t = curve.tStart + (curve.tEnd - curve.tStart) * i / kCheckSamples;
        const Vector2 p = curve.PointAt(t);
        if (!Finite(p)) continue;
        s.samples.push_back({t, p});
        s.xMin = std::min(s.xMin, p.x);
        s.xMax = std::max(s.xMax, p.x);
        s.yMin = std::min(s.yMin, p.y);
        s.yMax = std::max(s.yMax, p.y);
    }
    return s;
}

double Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The extremes of each curve lie within the Hausdorff distance of the other's, so the
// largest difference of the boxes' sides never exceeds it.
double LowerBound(const SampledCurve& a, const SampledCurve& b) {
    // Must come before the subtraction: two inverted boxes would give infinity minus infinity,
    // which is NaN and would upset the sort by bound in CheckDrawing.
    if (a.samples.empty() || b.samples.empty()) return kInfinity;
    // For example, x ranges of 0 to 4 and 1 to 4.5 with equal y ranges give max(1, 0.5, 0, 0) = 1,
    // so the curves are at least 1 apart.
    return std::max({std::fabs(a.xMin - b.xMin), std::fabs(a.xMax - b.xMax),
                     std::fabs(a.yMin - b.yMin), std::fabs(a.yMax - b.yMax)});
}

// Golden-section search for the smallest (sign 1) or largest (sign -1) value of f on [lo, hi].
template <typename F>
std::pair<double, double> GoldenSection(F f, double lo, double hi, double sign) {
    // About 0.618, whose square is 1 minus itself. Because of this the inner point that survives a
    // step is already in place for the next, and each step costs one evaluation: on [0, 1] the
    // points are 0.382 and 0.618, and after dropping the right part 0.382 is the upper inner point
    // of [0, 0.618].
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lo, b = hi;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    // The sign turns a search for the largest value into one for the smallest; multiplying by it
    // again on return restores the value of f.
    double fc = sign * f(c), fd = sign * f(d);
    for (int i = 0; i < kRefineSteps; ++i) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = sign * f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = sign * f(d);
        }
    }
    // The better of the two inner points. The ends lo and hi are never evaluated, and with several
    // extrema in the bracket only one of them is approached, so callers keep their sampled value
    // unless this one beats it.
    return fc < fd ? std::pair{c, sign * fc} : std::pair{d, sign * fd};
}

struct Nearest {
    double distance = kInfinity;
    double t = 0.0;
};

// The point of curve b nearest to p: the neighbourhoods of the few nearest samples that are
// nearer than both their neighbours searched on the curve itself (where a curve comes back
// close to itself, the nearest sample may lie on the wrong branch).
Nearest NearestOnCurve(Vector2 p, const SampledCurve& b) {
    constexpr std::size_t kBranches = 4;
    const std::vector<Sample>& s = b.samples;
    std::array<std::pair<double, std::size_t>, kBranches> nearest;
    nearest.fill({kInfinity, 0});
    // Infinite distances beyond both ends let the first and the last sample count as nearer than
    // their neighbours.
    double before = kInfinity;
    double here = s.empty() ? kInfinity : Distance(p, s[0].p);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double after = i + 1 < s.size() ? Distance(p, s[i + 1].p) : kInfinity;
        // Equality counts, so the nearest sample of all gets in even on a flat stretch. The array
        // stays sorted, with the worst entry at the back to be replaced: distances 3, 1, 2, 0.5, 4
        // leave (0.5, index 3), (1, index 1) and two unused slots.
        if (here <= before && here <= after && here < nearest.back().first) {
            nearest.back() = {here, i};
            std::sort(nearest.begin(), nearest.end());
        }
        before = here;
        here = after;
    }
    Nearest result{nearest[0].first, s.empty() ? 0.0 : s[nearest[0].second].t};
    // A single sample has no neighbour to span a bracket with, and an empty list has nothing to
    // index.
    if (s.size() < 2) return result;
    for (const auto& [distance, i] : nearest) {
        // Unused slots are infinite and sorted last, so the first one ends the loop.
        if (!std::isfinite(distance)) break;
        // The bracket runs from the previous sample to the next; at either end of the curve it is
        // one-sided.
        const double lo = s[i == 0 ? 0 : i - 1].t;
        const double hi = s[std::min(i + 1, s.size() - 1)].t;
        const auto [t, d] = GoldenSection(
            [&](double u) {
                const Vector2 q = b.curve->PointAt(u);
                // A point that is not finite counts as infinitely far, which steers a search for
                // the smallest distance away from it.
                return Finite(q) ? Distance(p, q) : kInfinity;
            },
            lo, hi, 1.0);
        // Replaced only by something strictly nearer, so the result is never worse than the
        // nearest sample.
        if (d < result.distance) result = {d, t};
    }
    return result;
}

// How far curve a strays from curve b at most: the parameter of a where it does, and the
// parameter of b nearest to that point.
struct Directed {
    double distance = 0.0;
    double tA = 0.0;
    double tB = 0.0;
};

// The largest, over the samples of a, of the distance to curve b, then refined around the worst
// sample only. Each NearestOnCurve call can run 4 searches of 50 evaluations, so 513 samples may
// cost about 100,000 evaluations of b; this is why CheckDrawing skips pairs by their lower bound.
Directed DirectedDistance(const SampledCurve& a, const SampledCurve& b) {
    const std::vector<Sample>& s = a.samples;
    if (s.empty() || b.samples.empty()) return {kInfinity, a.curve->tStart, b.curve->tStart};
    std::size_t worst = 0;
    Nearest worstNearest;
    // Below any distance, so the first sample is taken even when it lies exactly on b.
    worstNearest.distance = -1.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Nearest n = NearestOnCurve(s[i].p, b);
        if (n.distance > worstNearest.distance) {
            worstNearest = n;
            worst = i;
        }
    }
    Directed result{worstNearest.distance, s[worst].t, worstNearest.t};
    if (s.size() < 2) return result;
    const double lo = s[worst == 0 ? 0 : worst - 1].t;
    const double hi = s[std::min(worst + 1, s.size() - 1)].t;
    const auto [t, d] = GoldenSection(
        [&](double u) {
            const Vector2 q = a.curve->PointAt(u);
            // Zero here, not infinity as in NearestOnCurve: this search looks for the largest
            // distance, and an infinite value would win it.
            return Finite(q) ? NearestOnCurve(q, b).distance : 0.0;
        },
        lo, hi, -1.0);
    if (d > result.distance) {
        result.distance = d;
        result.tA = t;
        // The search yields only the parameter on a, so the matching one on b is looked up again.
        result.tB = NearestOnCurve(a.curve->PointAt(t), b).t;
    }
    return result;
}

// Both directions are needed because each alone can miss a difference: if the student drew only
// the part 0 to 2 of a straight reference from 0 to 4, the student curve strays 0 from the
// reference, but the reference strays 2 from the student's. The parameter returned belongs to the
// reference curve in both cases.
CurveDistance Hausdorff(const SampledCurve& student, const SampledCurve& reference) {
    const Directed fromReference = DirectedDistance(reference, student);
    const Directed fromStudent = DirectedDistance(student, reference);
    if (fromReference.distance >= fromStudent.distance)
        return {fromReference.distance, fromReference.tA};
    return {fromStudent.distance, fromStudent.tB};
}

bool UsesGroups(const Curve& c) {
    return c.kind == CurveKind::Taylor || c.kind == CurveKind::Hermite ||
           c.kind == CurveKind::HermiteRoeschel;
}

bool HasParameters(const Curve& c) {
    return c.kind == CurveKind::Interpolation || c.kind == CurveKind::Roeschel;
}

// For the kinds of UsesGroups this counts groups, not control points. For the others it is capped
// by the stored count, so that Weights does not read past the array.
int PointCount(const Curve& c) {
    return UsesGroups(c) ? c.lastGroupIndex + 1 : std::min(c.lastIndex + 1, c.controlPoints.count);
}

std::string Number(double v) {
    std::ostringstream out;
    out.precision(6);
    out << v;
    return out.str();
}

std::string List(const std::vector<double>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += Number(values[i]);
    }
    return text + "]";
}

std::vector<double> Weights(const Curve& c) {
    std::vector<double> w;
    // The x component of a control point holds its weight.
    for (int i = 0; i < PointCount(c); ++i) w.push_back(c.controlPoints.At(i).x);
    return w;
}

std::vector<double> Parameters(const Curve& c) {
    const DoubleArray& k = c.Knots();
    return std::vector<double>(k.data.begin(), k.data.end());
}

// The allowance is relative to b above 1 and absolute below: 1e-6 at 1000, but 1e-9 at 0.001.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::fabs(b[i]))) return false;
    }
    return true;
}

const char* ParametrizationText(Parametrization p) {
    switch (p) {
        case Parametrization::Uniform:
            return "uniform";
        case Parametrization::Chordal:
            return "chordal";
        case Parametrization::Centripetal:
            return "centripetal";
    }
    return "unknown";
}

// The best grade each curve's start and end reach with any other curve of its drawing.
struct EndGrades {
    std::vector<Continuity> start, end;
};

EndGrades JoinGrades(const std::vector<Curve>& curves) {
    EndGrades grades{std::vector<Continuity>(curves.size(), Continuity::None),
                     std::vector<Continuity>(curves.size(), Continuity::None)};
    for (const Join& j : FindJoins(curves)) {
        auto raise = [&](int curve, CurveEnd end) {
            std::vector<Continuity>& g = end == CurveEnd::Start ? grades.start : grades.end;
            Continuity& c = g[static_cast<std::size_t>(curve)];
            // Only ever raises a grade, so an end that meets several curves keeps its best one.
            // This relies on the values of Continuity rising from the weakest to the strongest.
            c = std::max(c, j.report.continuity);
        };
        raise(j.first, j.firstEnd);
        raise(j.second, j.secondEnd);
    }
    return grades;
}

// The join grades are passed in because they depend on the whole drawing, not on the two curves
// alone.
std::vector<CurveDifference> Differences(const Curve& s, const Curve& r, Continuity sStart,
                                         Continuity sEnd, Continuity rStart, Continuity rEnd) {
    std::vector<CurveDifference> out;
    auto add = [&](const char* field, std::string student, std::string reference) {
        // Fields are compared as text, so values that print alike make no entry.
        if (student != reference) out.push_back({field, std::move(student), std::move(reference)});
    };
    add("kind", std::to_string(static_cast<int>(s.kind)), std::to_string(static_cast<int>(r.kind)));
    add("order", std::to_string(s.order), std::to_string(r.order));
    add("points", std::to_string(PointCount(s)), std::to_string(PointCount(r)));
    if (!UsesGroups(s) && !UsesGroups(r)) {
        const std::vector<double> sw = Weights(s), rw = Weights(r);
        // Compared as numbers first: two weights a rounding error apart could still print
        // differently in six digits.
        if (!SameValues(sw, rw)) add("weights", List(sw), List(rw));
    }
    // If only one curve has parameters, the kinds differ and the "kind" entry already tells so.
    if (HasParameters(s) && HasParameters(r)) {
        add("parametrization", ParametrizationText(s.parametrization),
            ParametrizationText(r.parametrization));
        const std::vector<double> sp = Parameters(s), rp = Parameters(r);
        if (!SameValues(sp, rp)) add("parameters", List(sp), List(rp));
    }
    add("start join", ContinuityName(sStart), ContinuityName(rStart));
    add("end join", ContinuityName(sEnd), ContinuityName(rEnd));
    return out;
}

}  // namespace

CurveDistance HausdorffDistance(const Curve& student, const Curve& reference) {
    return Hausdorff(SampleForCheck(student), SampleForCheck(reference));
}

// Works in stages: sample every curve once, evaluate the promising pairs, assign them greedily,
// give leftover reference curves what remains, then report on each reference curve. The indices
// into s and r are those of student and reference throughout.
DrawingCheck CheckDrawing(const std::vector<Curve>& student, const std::vector<Curve>& reference,
                          double tolerance) {
    DrawingCheck check;
    check.tolerance = tolerance;
    std::vector<SampledCurve> s, r;
    for (const Curve& c : student) s.push_back(SampleForCheck(c));
    for (const Curve& c : reference) r.push_back(SampleForCheck(c));

    // Each reference curve against the student curves in the order of the lower bound, as
    // long as one may still come near its nearest so far.
    struct Candidate {
        double distance;
        double referenceT;
        int reference;
        int student;
    };
    std::vector<Candidate> candidates;
    // Marks the pairs already in the candidates, so that the later pass does not evaluate them
    // twice.
    std::vector<std::vector<bool>> evaluated(r.size(), std::vector<bool>(s.size(), false));
    auto evaluate = [&](int ri, int si) {
        const CurveDistance d =
            Hausdorff(s[static_cast<std::size_t>(si)], r[static_cast<std::size_t>(ri)]);
        evaluated[static_cast<std::size_t>(ri)][static_cast<std::size_t>(si)] = true;
        candidates.push_back({d.distance, d.referenceT, ri, si});
        return d.distance;
    };
    for (std::size_t ri = 0; ri < r.size(); ++ri) {
        std::vector<std::pair<double, int>> order;
        for (std::size_t si = 0; si < s.size(); ++si)
            order.push_back({LowerBound(s[si], r[ri]), static_cast<int>(si)});
        std::sort(order.begin(), order.end());
        double best = kInfinity;
        for (const auto& [bound, si] : order) {
            // The order is by rising bound, so every later curve fails too. With a best of 0.5 and
            // a tolerance of 0.01, the loop stops at a bound above 1.01. The factor 2 keeps
            // runners-up as candidates in case the nearest curve goes to another reference curve.
            if (std::isfinite(best) && bound > 2.0 * best + tolerance) break;
            best = std::min(best, evaluate(static_cast<int>(ri), si));
        }
    }

    std::vector<std::optional<Candidate>> chosen(r.size());
    std::vector<bool> taken(s.size(), false);
    auto assign = [&]() {
        // Stable, so pairs of equal distance keep the order in which they were evaluated, and the
        // result does not vary between runs.
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        for (const Candidate& c : candidates) {
            const auto ri = static_cast<std::size_t>(c.reference);
            const auto si = static_cast<std::size_t>(c.student);
            // Earlier choices stand, so calling this again only fills gaps. With R1-S0 at 0.1,
            // R0-S0 at 0.2 and R0-S1 at 0.5, R1 takes S0 and R0 is left with S1.
            if (chosen[ri] || taken[si]) continue;
            chosen[ri] = c;
            taken[si] = true;
        }
    };
    assign();
    // A reference curve whose near candidates went to others takes the nearest of the rest.
    for (std::size_t ri = 0; ri < r.size(); ++ri) {
        if (chosen[ri]) continue;
        bool added = false;
        for (std::size_t si = 0; si < s.size(); ++si) {
            if (taken[si] || evaluated[ri][si]) continue;
            evaluate(static_cast<int>(ri), static_cast<int>(si));
            added = true;
        }
        // Assigned inside the loop so that the next unpaired reference curve sees this student
        // curve as taken; among the leftovers the lower index chooses first.
        if (added) assign();
    }

    const EndGrades studentGrades = JoinGrades(student);
    const EndGrades referenceGrades = JoinGrades(reference);
    // Cleared by any failing pair below. An empty reference drawing leaves it true, and extra
    // student curves are listed without affecting it.
    check.passed = true;
    for (std::size_t ri = 0; ri < r.size(); ++ri) {
        CurvePairing p;
        p.reference = static_cast<int>(ri);
        if (chosen[ri]) {
            const auto si = static_cast<std::size_t>(chosen[ri]->student);
            p.student = chosen[ri]->student;
            p.distance = chosen[ri]->distance;
            p.referenceT = chosen[ri]->referenceT;
            p.within = p.distance <= tolerance;
            p.sameBuild =
                student[si].kind == reference[ri].kind && student[si].order == reference[ri].order;
            p.differences = Differences(student[si], reference[ri], studentGrades.start[si],
                                        studentGrades.end[si], referenceGrades.start[ri],
                                        referenceGrades.end[ri]);
        } else {
            // Replaces the default of 0, which would read as a perfect match.
            p.distance = kInfinity;
            p.referenceT = reference[ri].tStart;
        }
        check.passed = check.passed && p.student && p.within && p.sameBuild;
        check.pairings.push_back(std::move(p));
    }
    for (std::size_t si = 0; si < s.size(); ++si) {
        if (!taken[si]) check.extraStudentCurves.push_back(static_cast<int>(si));
    }
    return check;
}

}  // namespace lom
