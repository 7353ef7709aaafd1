// The drawing as an SVG picture at true size: the sheet the EPS export shows (30 cm x
// 21 cm about the world origin), 1 user unit = 1 cm, in the one replay order (polylines,
// then all fills, then all outlines). Every number is finite and short: what lies beyond
// the sheet's neighbourhood is cut away.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "files/atomicfile.h"
#include "output/displaylist.h"
#include "output/replay.h"
#include "output/sheet.h"

namespace lom {

using SvgWindow = SheetWindow;

// Line widths are those of the pens on screen and paper (whole hundredths of a
// millimetre); the thinnest pen becomes a line of this width (0.1 mm).
inline constexpr double kSvgHairline = 0.01;

// `exact`: the drawing's curves. A polyline of the list that is one of them (its shared
// samples, or the curve streamed) is written as SVG path segments instead, L, Q and C, when
// the curve's exact Bezier pieces are all of degree 1 to 3 without rational weights and lie
// near the sheet; every other polyline as before.
//
// Hands the picture to `put` in pieces of bounded size, in order; false when `progress`
// (see Replay) stopped it before the end.
bool StreamSvg(const DisplayList& list, const SvgWindow& window,
               const std::function<void(std::string_view)>& put,
               const ReplayProgress& progress = {}, std::span<const Curve> exact = {});

// The whole picture as one string (for small drawings and tests).
std::string SvgDocument(const DisplayList& list, const SvgWindow& window = SvgWindow(),
                        std::span<const Curve> exact = {});

// Streamed to a temporary file and put in place when complete; an empty list still gives
// an (empty) picture. `calls` replace the system's file calls (tests fail them on purpose).
// A `progress` that stops the replay drops the file: an existing one stays as it was.
WriteResult WriteSvg(const DisplayList& list, const std::string& path,
                     const SvgWindow& window = SvgWindow(), FileCalls calls = {},
                     const ReplayProgress& progress = {}, std::span<const Curve> exact = {});

}  // namespace lom
