// What DXF and the drawing share of a curve's look: colours as the 255 indexed colours of
// DXF or as true colour, line widths as the standard DXF line weights.
#pragma once

#include <optional>

#include "geometry/rgbcolor.h"

namespace lom::dxf {

// The indexed colour nearest to `color` (1 to 255). Black is index 7, the colour DXF
// draws in black on white paper and in white on dark screens, so a black curve stays
// visible in every viewer.
int NearestIndexedColor(RgbColor color);
// The colour of index 1 to 255 on white paper (7 is black); nullopt outside.
std::optional<RgbColor> IndexedColor(int index);

// Group code 420: 0x00RRGGBB.
int TrueColorValue(RgbColor color);
RgbColor FromTrueColorValue(int value);

// A line width in world centimetres as the nearest standard line weight, in hundredths of
// a millimetre (0 to 211).
int NearestLineWeight(double widthCm);
// A line weight in hundredths of a millimetre as a width in world centimetres.
double LineWeightToCm(int weight);

}  // namespace lom::dxf
