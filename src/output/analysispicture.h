// What is computed about one curve, drawn at true size (world cm) into a display list:
// the curvature comb, the osculating circle, the construction of a curve point, and the
// three parametrizations of an interpolating curve. Everything is drawn in lighter shades
// of the curve's colour, so that the curve itself stays the darkest line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/continuity.h"
#include "analysis/nearest.h"
#include "curves/curve.h"
#include "output/displaylist.h"

namespace lom {

// Each channel moved `amount` (0 to 1) of the way to white.
RgbColor Lighter(RgbColor color, double amount);

// ---- The bound of all overlays ------------------------------------------------------------

// What every overlay of one drawing may add together, in points: the drawing's sample limit
// (kMaxDrawingSamples of io/drawinglimits.h, which the output does not see; cli checks that
// the two agree), so that the overlays take at most as much memory as the curves do.
inline constexpr std::uint64_t kMaxOverlayPoints = 20'000'000;

// What one line of a display list costs beyond its points (its item and shared polyline),
// counted as points: an overlay of many short lines is charged for them.
inline constexpr std::uint64_t kPointsPerLine = 12;

// The points still free for overlays; `limited` is set once an overlay was thinned or left
// out to stay within them (the data panel says so). Pass one budget to every overlay of a
// drawing.
struct OverlayBudget {
    std::uint64_t points = kMaxOverlayPoints;
    bool limited = false;

    // Takes `wanted` points when they are free (true), else none (false, and limited).
    bool Take(std::uint64_t wanted);
};

// ---- Curvature comb --------------------------------------------------------------------

// A fitted comb's longest tooth, in cm.
inline constexpr double kCombFitLength = 2.0;
inline constexpr int kDefaultCombTeeth = 100;
inline constexpr int kMaxCombTeeth = 100000;

struct CombSettings {
    // Teeth at this many parameters spread evenly over [tStart, tEnd] (2 to kMaxCombTeeth).
    int teeth = kDefaultCombTeeth;
    // Tooth length in cm per unit of curvature (1/cm); empty: fitted, so that the longest
    // tooth is kCombFitLength.
    std::optional<double> scale;
};

struct CombTooth {
    double t = 0.0;
    Vector2 base;  // the curve point
    // base - scale * curvature * normal: on the side away from the centre of curvature.
    // Equal to base where the curve is degenerate.
    Vector2 tip;
    bool regular = true;  // false where the curvature is undefined
};

struct Comb {
    double scale = 0.0;  // the one used (0 for a fitted comb of a straight curve)
    std::vector<CombTooth> teeth;
};

Comb CurvatureComb(const Curve& curve, const CombSettings& settings = {});

// One line per regular tooth, then the line through the tips, broken where a tooth is
// missing. A comb takes a line of 2 points and a tip a tooth from `budget`; with fewer free it has
// fewer teeth (none below 2).
void AddComb(DisplayList& list, const Curve& curve, const CombSettings& settings = {});
void AddComb(DisplayList& list, const Curve& curve, const CombSettings& settings,
             OverlayBudget& budget);
// The combs of all the curves, each with an equal share of what `budget` has free, at most
// settings.teeth.
void AddCombs(DisplayList& list, std::span<const Curve> curves, const CombSettings& settings,
              OverlayBudget& budget);

// ---- Osculating circle -----------------------------------------------------------------

// Circles larger than this (cm) are not drawn: on the sheet they are straight lines.
inline constexpr double kMaxCircleRadius = 1000.0;

struct OsculatingCircle {
    Vector2 point;   // the curve point
    Vector2 centre;  // the centre of curvature
    double radius = 0.0;
};

// Empty where the curve is degenerate or straight (|curvature| <= kFlatCurvature).
std::optional<OsculatingCircle> OsculatingCircleAt(const Curve& curve, double t);

// The circle, the radius to the curve point and a marker at the centre; nothing (and
// false) where there is no circle or it is larger than kMaxCircleRadius.
bool AddOsculatingCircle(DisplayList& list, const Curve& curve, double t);
bool AddOsculatingCircle(DisplayList& list, const Curve& curve, double t, OverlayBudget& budget);

// ---- Continuity marks ------------------------------------------------------------------

// The labels' font height at true size, in cm.
inline constexpr double kContinuityLabelSize = 0.35;

// The colour of a grade's label (its text is ContinuityName).
RgbColor ContinuityColor(Continuity grade);

struct ContinuityMark {
    Vector2 join;  // the end point of the first curve
    // The unit direction from the join to its label: out of the corner of a G0 join, else
    // to the side of the centre of curvature, away from a curvature comb.
    Vector2 side;
    Continuity grade = Continuity::None;
};

// One mark for every join FindJoins reports, in its order.
std::vector<ContinuityMark> ContinuityMarks(const std::vector<Curve>& curves);

// The labels of the marks, `size` high, each beside its join; labels that would cover one
// another are moved further out.
void AddContinuityMarks(DisplayList& list, const std::vector<ContinuityMark>& marks,
                        double size = kContinuityLabelSize);

// ---- Construction ----------------------------------------------------------------------

// Half the length of the tangent drawn through C(t), in cm.
inline constexpr double kTangentHalfLength = 1.5;

// The scheme's levels at t, each in its own shade (from the points taking part down to the
// curve point), a B-spline's whole control polygon faint with the span's part emphasised,
// the local interpolants of kinds 4 and 7 faint over their windows, the Taylor sums of
// kinds 5 and 6, and C(t) with its tangent. Points at infinity (AtInfinity of their weight)
// are left out and break the lines through them. A construction whose levels would take
// more points than `budget` has free (the triangle of a long curve) is drawn as C(t) and its
// tangent only.
void AddConstruction(DisplayList& list, const Curve& curve, double t);
void AddConstruction(DisplayList& list, const Curve& curve, double t, OverlayBudget& budget);

// The shade of level `level` of `levels` (0 the darkest).
RgbColor LevelColor(RgbColor color, int level, int levels);

// ---- Parametrizations ------------------------------------------------------------------

// The colours of the uniform, chordal and centripetal curves.
RgbColor ParametrizationColor(Parametrization parametrization);

// The curve with each of the three parametrizations, through the same points, in the
// three colours; kinds 1 and 4 only (false for the others, nothing added).
bool AddParametrizations(DisplayList& list, const Curve& curve);

// ---- All of it -------------------------------------------------------------------------

struct AnalysisOverlay {
    std::optional<CombSettings> comb;
    std::optional<double> osculatingAt;
    std::optional<double> constructionAt;
    bool parametrizations = false;
};

// Adds what `overlay` asks for; nothing at all for an empty overlay.
void AddAnalysis(DisplayList& list, const Curve& curve, const AnalysisOverlay& overlay);
void AddAnalysis(DisplayList& list, const Curve& curve, const AnalysisOverlay& overlay,
                 OverlayBudget& budget);

}  // namespace lom
