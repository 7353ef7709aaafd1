// One curve of the drawing: what the user entered (weighted control points, or point
// groups with derivative vectors for kinds 5 to 7), the settings that say how it is built
// and shown, and the data derived from them.
//
// Derived data are always rebuilt from the persistent data by the kind's computation;
// Assign is the deep copy that does exactly that. PointAt never changes the curve and
// keeps all scratch data local, so any number of callers may evaluate a curve at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "curves/curvesettings.h"
#include "curves/spanhorner.h"
#include "geometry/arrays.h"
#include "geometry/parametriccurve.h"
#include "geometry/pointlist.h"
#include "geometry/sampling.h"

namespace lom {

class Curve final : public ParametricCurve {
  public:
    // An empty curve whose settings are unset; only a target of Assign.
    Curve();
    // Kinds 1 to 5 from homogeneous control points (Compute).
    Curve(const PointList3& points, const CurveSettings& settings);
    // Kind 5: a Taylor expansion at t0 from one group (point, 1st, 2nd, ... derivative).
    Curve(double t0, const PointList2& groups, const CurveSettings& settings);
    // Kind 6: Hermite interpolation of point groups at the given nodes.
    Curve(const PointList2& groups, const DoubleArray& nodes, const IntArray& groupSizes,
          const CurveSettings& settings);
    // Kind 7: Roeschel blending of local Hermite interpolants.
    Curve(const PointList2& groups, const IntArray& groupSizes, const CurveSettings& settings);
    // Kind 8: a rational B-spline over its own knot vector (lastIndex + order + 1 values).
    Curve(const PointList3& points, const DoubleArray& knots, const CurveSettings& settings);

    // Rebuilds the curve from control points and settings (kinds 1 to 5 and 8; for any
    // other kind only the settings and control points change). Kind 8 keeps its knot vector
    // when it still fits the points and order, else starts clamped and uniform over [0, 1].
    void Compute(const PointList3& points, const CurveSettings& settings);
    // The settings as stored (the order as clipped by the computation).
    CurveSettings Settings() const;
    // Cubic B-splines over consecutive knots, the commonest curves, at once (inline, so that
    // a loop over one curve keeps the point in registers); every other curve by its kind.
    Vector2 PointAt(double t) const override {
        if (hornerOrder == 4 && kind == CurveKind::BSpline && order == 4) return SpanPointAt<4>(t);
        return PointOfKind(t);
    }
    // The polyline every drawing, pick and export uses, sampled on first use after a
    // change and shared until the next one.
    std::shared_ptr<const SampledPolyline> Samples() const { return samples_.Get(*this); }
    void SetWeight(int index, double weight);
    void Assign(const Curve& other);
    // The heap memory the curve owns, persistent and derived data with the span polynomials
    // and fast forms, by the capacities of its lists (the samples and kind 8's span form
    // are shared with copies and not counted). What a kept copy costs is sizeof(Curve) plus
    // this.
    std::size_t HeapBytes() const;

    // Kind computations (kinds 5 to 7; the kind of the settings is not used) and
    // evaluations.
    void ComputeTaylor(double t0, const PointList2& groups, const CurveSettings& settings);
    void ComputeHermite(const PointList2& groups, const DoubleArray& nodes,
                        const IntArray& groupSizes, const CurveSettings& settings);
    void ComputeHermiteRoeschel(const PointList2& groups, const IntArray& groupSizes,
                                const CurveSettings& settings);
    // Kind 8 (the kind of the settings is not used). Knots that do not fit the points and
    // order (see NurbsKnotError) are replaced by the clamped uniform vector. The second form
    // takes the lists over without copying them.
    void ComputeNurbs(const PointList3& points, const DoubleArray& knots,
                      const CurveSettings& settings);
    void ComputeNurbs(PointList3&& points, DoubleArray&& knots, const CurveSettings& settings);

    // The control points the curve is made of: the first lastIndex + 1 of the list, never
    // more than it holds.
    std::span<const Vector3> ValidControlPoints() const {
        const int n = std::clamp(lastIndex + 1, 0, controlPoints.count);
        return {controlPoints.points.data(), static_cast<std::size_t>(n)};
    }

    // Fills `knots` for kinds 1 and 4; nothing for other kinds.
    void ComputeParameters();

    // (t - t_i) / (t_{i+j} - t_i) over `knots` (kind 1).
    double NevilleWeight(int i, int j, double t) const;
    // (t - u_i) / (u_{i+k-r} - u_i) over `knots`, k = the order used for evaluation.
    double DeBoorWeight(int i, int r, double t) const;

    Vector3 EvaluateInterpolation(double t) const;
    // de Casteljau in the caller's scratch list of n + 1 points; work[0] is the point.
    void EvaluateBezier(double t, PointList3& work) const;
    // The same curve point without the subdivision polygon and without allocating.
    Vector3 EvaluateBezier(double t) const;
    Vector3 EvaluateBSpline(double t) const;
    Vector3 EvaluateRoeschel(double t) const;
    Vector2 EvaluateHermiteRoeschel(double t) const;
    Vector3 EvaluateNurbs(double t) const;
    // Kind 8: the knot span r (k - 1 <= r <= lastIndex, u[r] < u[r + 1]) that evaluates t:
    // u[r] <= t < u[r + 1], the first non-empty span below the range, the last one at and
    // above its end; -1 when the curve has no usable knot vector.
    int NurbsSpan(double t) const;

    static void EvaluateTaylor(double t, double tau, PointList2& list);
    static Vector2 NevilleBlend(Vector2 a, Vector2 b, double s, double e, double t);
    static void EvaluateHermite(double t, PointList2& list, const DoubleArray& nodes,
                                const IntArray& groupSizes);

    // The order the B-spline and Roeschel kinds compute and evaluate with: `order`, but at
    // least 1 (an order below 1 may come from a file and is kept as stored).
    int EffectiveOrder() const { return order < 1 ? 1 : order; }

    // Derived data, rebuilt by every computation.
    // Kinds 1, 3 and 4: parameter values (kind 5: its one entry is t0; kinds 6, 7: per item).
    const DoubleArray& Knots() const { return kind == CurveKind::Nurbs ? knotVector : knots; }
    // Kinds 3 and 4: the control points with the copies the shape adds (kind 8: the
    // control points; its Knots() are its knot vector).
    const PointList3& ExtendedPoints() const {
        return kind == CurveKind::Nurbs ? controlPoints : extendedPoints;
    }
    int LastExtendedIndex() const {
        return kind == CurveKind::Nurbs ? controlPoints.count - 1 : lastExtendedIndex;
    }
    // Kind 7: the knots of the blending and, per window, its items, group sizes and nodes.
    const DoubleArray& WindowKnots() const { return windowKnots; }
    const std::vector<PointList2>& LocalGroupPoints() const { return localGroupPoints; }
    const std::vector<IntArray>& LocalGroupSizes() const { return localGroupSizes; }
    const std::vector<DoubleArray>& LocalNodes() const { return localNodes; }

    // Persistent data. Writes that change the curve go through the operations above, which
    // keep the samples current; color, line width and showPolygon are not sampled.
    CurveKind kind = CurveKind::Interpolation;
    bool showPolygon = true;
    PointList3 controlPoints;
    PointList2 groupPoints;
    DoubleArray nodes;
    IntArray groupSizes;
    int lastIndex = -1;
    int order = 1;
    int lastGroupIndex = -1;
    // Kind 8: the knot vector, lastIndex + order + 1 non-decreasing values; empty otherwise.
    DoubleArray knotVector;
    CurveShape shape = CurveShape::Ordinary;
    Parametrization parametrization = Parametrization::Uniform;

    // Kind 8: per non-empty span its knot index r and, for orders 2 to 6, its polynomial in
    // s = t - u[r] (k triples (y, z, w), lowest power first), or none where the coefficients
    // would lose digits against de Boor's scheme. Built at the first evaluation after a
    // change: a knot insertion or removal makes a curve without paying for every span.
    struct NurbsForm {
        std::vector<double> starts;        // u[r] of every span, then the end of the last
        std::vector<int> spans;            // r, or -r - 1 for a span without a polynomial
        std::vector<double> coefficients;  // 3k a span
        int degree = 0;                    // k when there are polynomials, else 0
    };

  private:
    // The operations of a kind, one row per kind of kKindRows.
    struct KindOps {
        void (Curve::*compute)();
        Vector2 (Curve::*point)(double) const;
    };
    static const KindOps kKindOps[];
    static const KindOps* OpsOf(CurveKind kind);

    SampleCache samples_;

    PointList3 extendedPoints;
    DoubleArray knots;
    DoubleArray windowKnots;
    std::vector<PointList2> localGroupPoints;
    std::vector<IntArray> localGroupSizes;
    std::vector<DoubleArray> localNodes;
    int lastExtendedIndex = -1;

    // What the settings make of the data, decided once per computation by CheckSettings:
    // values outside the named ones stay stored as given but are built by a fallback.
    // shape: what kinds 3, 4 and 7 build (kind 3 keeps its previous derived data for an
    // unknown shape when they fit its order, and then keeps that shape here);
    // parametrization: what kinds 1 and 4 build (every unknown value is chordal).
    CurveShape buildShape = CurveShape::Ordinary;
    Parametrization buildParametrization = Parametrization::Uniform;

    void StoreSettings(const CurveSettings& settings);
    void CheckSettings(bool fromControlPoints);

    void ComputeInterpolation();
    void ComputeBezier();
    void ComputeBSpline();
    void ComputeRoeschel();
    void ComputeTaylorFromControlPoints();
    void ComputeNurbsFromControlPoints();
    void RebuildHermiteRoeschelWindows(const PointList3& points, const CurveSettings& settings);
    void ComputeInterpolationParameters();
    void ComputeRoeschelParameters();
    void UpdateRoeschelCopies(int index);

    // PointAt of kinds 1 to 4: evaluation and projection in one step, on stack scratch.
    // Kind 3 with hornerOrder K: the span by subtraction, then Horner on its polynomial.
    template <int K>
    Vector2 SpanPointAt(double t) const;
    Vector2 PointOfKind(double t) const;
    Vector2 InterpolationPointAt(double t) const;
    Vector2 BezierPointAt(double t) const;
    Vector2 BSplinePointAt(double t) const;
    Vector2 RoeschelPointAt(double t) const;
    Vector2 NurbsPointAt(double t) const;

    // Thread-safe like the sample cache: built once under a lock, read without one; copies
    // share it.
    class NurbsFormCache {
      public:
        NurbsFormCache() = default;
        NurbsFormCache(const NurbsFormCache& other);
        NurbsFormCache& operator=(const NurbsFormCache& other);
        const NurbsForm* Get(const Curve& curve) const {
            const NurbsForm* f = form_.load(std::memory_order_acquire);
            return f != nullptr ? f : Build(curve);
        }
        void Clear();

      private:
        const NurbsForm* Build(const Curve& curve) const;
        mutable std::mutex mutex_;
        mutable std::shared_ptr<const NurbsForm> owned_;
        mutable std::atomic<const NurbsForm*> form_{nullptr};
    };
    NurbsFormCache nurbsForm_;
    std::shared_ptr<const NurbsForm> BuildNurbsForm() const;

    // Kind 3, derived from knots and extended points by BuildSpanData (ComputeBSpline and
    // SetWeight): per span r = k-1..N, the piece of the curve as a polynomial in s = t - u[r],
    // coefficients of s^0 .. s^(k-1) as (y, z, w) triples, for orders 2 to 6; empty for
    // other orders or when the coefficients get too large to be summed without overflow.
    std::vector<double> spanPolynomials;
    // u[k-1..N+1] are the consecutive whole numbers from u[k-1]: the span of t is then
    // found by subtraction instead of a search.
    bool consecutiveKnots = false;
    // The order and last index the two above were built for, so they are never used with
    // other data.
    int spanDataOrder = 0;
    int spanDataLastIndex = -1;

    void BuildSpanData();
    bool SpanDataFit(int k) const;

    // ---- Linear-time evaluation forms (kinds 1, 2 and 4 to 7) ----
    // Built at compute time (and on SetWeight) from the data PointAt would otherwise run a
    // quadratic scheme on. `kind` and `items` say what they were built for; an empty form,
    // or one built for other data, sends PointAt to the quadratic scheme, which also stays
    // for the inputs the fast form cannot evaluate accurately.
    struct FastForm {
        CurveKind kind{0};
        int items = -1;
        // Kind 1: nodes; kind 6: group nodes; kinds 4, 7: span starts.
        std::vector<double> nodes;
        // Per-kind coefficients (see the kind's file).
        std::vector<double> coefficients;
        // Kind 6: group sizes; kinds 4, 7: 1 for spans with a polynomial.
        std::vector<int> sizes;
        // The range where the form is used.
        double low = 0.0;
        double high = 0.0;
        // Kinds 1 and 6: the factor from parameter differences to the form's variable;
        // kind 1: the power of two its weights are scaled by.
        double scale = 1.0;
        std::int64_t exponent = 0;
        int degree = 0;
    };
    FastForm fast;
    // Kind 3: the order when spanPolynomials hold every span over consecutive knots (the
    // direct path of PointAt), else 0; u[k-1], a whole number (the knots after it are the
    // next ones), and the last span's offset from it.
    int hornerOrder = 0;
    double hornerFirst = 0.0;
    double hornerLastSpan = 0.0;

    void ClearFastForm();
    void BuildInterpolationForm();
    void BuildBezierForm();
    void BuildTaylorForm();
    void BuildNestedTaylorForm(int last);
    void BuildHermiteForm();
    void BuildRoeschelForm();
    void BuildHermiteRoeschelForm();
    Vector2 TaylorPointAt(double t) const;
    Vector2 HermitePointAt(double t) const;
    Vector2 HermiteRoeschelPointAt(double t) const;
    int HermiteRoeschelOrder() const;
    Vector2 BlendHermiteSpan(int k, int q, double t) const;
};

// Kind 8's knot vector for lastIndex + 1 points of order k: empty when it is good, else
// what is wrong (the count, a value that is not finite, a decrease, a knot of multiplicity
// above k, an empty range [u(k-1), u(lastIndex+1)]). Orders are checked by the callers.
std::string NurbsKnotError(std::span<const double> knots, int order, int lastIndex);
// The clamped knot vector with uniform inner knots over [0, 1].
DoubleArray ClampedUniformKnots(int lastIndex, int order);

template <int K>
Vector2 Curve::SpanPointAt(double t) const {
    double m = t - hornerFirst;
    if (m < 0.0) {
        m = 0.0;
    } else if (!(m <= hornerLastSpan)) {
        m = hornerLastSpan;
    }
    const int i = static_cast<int>(m);
    const double* c = spanPolynomials.data() + static_cast<std::ptrdiff_t>(i) * 3 * K;
    // The span's knot u[k-1+i] is u[k-1] + i exactly.
    return detail::Project(detail::Horner<K>(c, t - (hornerFirst + i)));
}

}  // namespace lom
