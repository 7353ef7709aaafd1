// Moving curves of kinds 5 to 7, whose data are point groups: each group is a position
// followed by derivative vectors, and its markers stand at the position and at the
// position plus each derivative. Moving a whole curve moves every position and keeps the
// derivatives; moving a marker changes the item it stands for.
#pragma once

#include "curves/curve.h"

namespace lom {

// False when the curve's groups do not describe its items (nothing can be moved).
bool CanMoveGroupCurve(const Curve& curve);
// False when marker `index` stands for no item of a group.
bool CanMoveGroupMarker(const Curve& curve, int index);

// The curve rebuilt with every group position moved by `delta`.
Curve MoveGroupCurve(const Curve& curve, Vector2 delta);
// The curve rebuilt with marker `index` at `to`: a position moves its whole group, a
// derivative marker sets its vector to `to` minus the position.
Curve MoveGroupMarker(const Curve& curve, int index, Vector2 to);

}  // namespace lom
