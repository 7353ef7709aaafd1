// The blending functions of one curve's control points as a picture on the sheet: a box of
// fixed size at true size, with the axes, one polyline per function, ticks at the knots and
// the current parameter as a vertical line. Handouts get it beside the drawing; the editor's
// dock draws the same table on the screen.
#pragma once

#include <optional>

#include "curves/curve.h"
#include "geometry/sampling.h"
#include "output/analysispicture.h"
#include "output/clipbox.h"
#include "output/displaylist.h"

namespace lom {

inline constexpr double kBasisPictureWidth = 8.0;   // cm
inline constexpr double kBasisPictureHeight = 4.0;  // cm
inline constexpr int kBasisPictureSamples = 200;

// The colour of function `index` of `count`: the hues spread evenly, as in the dock.
RgbColor BasisFunctionColor(int index, int count);

// Where the box's lower-left corner goes for a drawing of extent `drawing`: below it where
// the sheet has room, else to its right, above it, to its left, and last in the sheet's
// lower-right corner.
Vector2 BasisPictureCorner(const BoundingBox& drawing);

// The picture with its lower-left corner at `corner`; `at` adds the line of that parameter.
// Nothing (and false) for a curve without blending functions.
// A function takes kBasisPictureSamples points of `budget`, fewer (down to 2) where they
// are not free, and nothing is drawn below that.
bool AddBasisPicture(DisplayList& list, const Curve& curve, std::optional<double> at,
                     Vector2 corner);
bool AddBasisPicture(DisplayList& list, const Curve& curve, std::optional<double> at,
                     Vector2 corner, OverlayBudget& budget);

// The three swatches of the parametrization comparison (uniform, chordal, centripetal, top
// down), short lines in their colours, starting at `topLeft`.
void AddParametrizationSwatches(DisplayList& list, Vector2 topLeft);

// A control polygon drawn dashed in `color` with hollow markers of `markerSize`, for the
// polygon a conversion replaced. Dashes are made only inside `clip` (when empty,
// the sheet and as much again on every side, 90 cm by 63 cm): a segment gives at most one
// dash per 0.4 cm of the box's diagonal, however long.
void AddDashedPolygon(DisplayList& list, const PointList3& points, RgbColor color,
                      double markerSize = Marker::kSize,
                      const std::optional<ClipBox>& clip = std::nullopt);

}  // namespace lom
