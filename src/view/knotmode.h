// The commands of the knot vector of NURBS curves (kind 8): To NURBS, Refine, Simplify, and
// what the Insert Knot and Remove Knot modes of the mode machine show and do. Every change
// is one step through the edit path, or nothing and a message why.
#pragma once

#include <optional>
#include <vector>

#include "analysis/knots.h"
#include "view/modemachine.h"
#include "view/overlays.h"
#include "view/viewcore.h"

namespace lom {

// The tolerance a knot removal offers first, in cm.
inline constexpr double kDefaultKnotTolerance = 0.001;

// To NURBS, Insert Knot, Refine, Remove Knot and Simplify on the selected curve.
void KnotCommand(int command, ViewCore& core, ModeMachine& modes, Overlays& overlays);

// A knot of a curve's range as its tick shows it: the value, how often it occurs, and the
// curve point there.
struct KnotTick {
    double t = 0.0;
    int multiplicity = 0;
    Vector2 at;
};
// The distinct knots of a NURBS curve within its range, ends included, in order; none for
// other kinds.
std::vector<KnotTick> KnotTicks(const Curve& curve);
// The inner knot whose tick lies nearest w within `radius`; none when no tick does.
std::optional<KnotTick> InnerKnotNear(const Curve& curve, Vector2 w, double radius);

// The step Insert Knot would make now (Boehm's new points on the old legs, their ratios);
// none when the mode does not run or t cannot go in.
std::optional<KnotInsertion> PendingKnotInsertion(const ViewCore& core, const ModeMachine& modes);

}  // namespace lom
