// The one order in which a display list is drawn, on screen, on paper and in every file:
// the polylines newest first, then the fills of all filled markers, then all marker
// outlines (so that no fill covers an outline), then the labels over everything. Each
// output is a sink of these calls.
#pragma once

#include <functional>
#include <span>

#include "geometry/rgbcolor.h"
#include "geometry/vector.h"
#include "output/displaylist.h"

namespace lom {

enum class ReplayPass { Lines, Fills, Outlines, Labels };

class DrawingSink {
  public:
    virtual ~DrawingSink() = default;

    // Announces each pass in order, the first three also when they have nothing to draw;
    // the labels pass comes only for a list with labels, so that files without any stay
    // as they were.
    virtual void BeginPass(ReplayPass) {}
    // An open polyline in a solid pen of `width` world units (<= 0: the thinnest line).
    virtual void Polyline(std::span<const Vector2> points, RgbColor color, double width) = 0;
    // A solid fill without outline, by the alternate (odd-even) rule.
    virtual void Fill(std::span<const Vector2> points, RgbColor color) = 0;
    // A label (see LabelItem); sinks that cannot show text leave it out.
    virtual void Label(const LabelItem&) {}
};

// Told how far a replay got, as the fraction of the list's points handed to the sink (0 to
// 1); false stops the replay.
using ReplayProgress = std::function<bool(double fraction)>;

// Points handed to the sink between two progress calls, at least (a whole item at a time).
inline constexpr std::size_t kReplayProgressStep = 1 << 16;

// With `progress`, tells it 0 first, then every kReplayProgressStep points or so, and 1
// once everything was drawn. False when progress stopped the replay, the rest not drawn.
bool Replay(const DisplayList& list, DrawingSink& sink, const ReplayProgress& progress = {});

// The outline samples a filled marker's fill uses: a circle's first 31, a square's 5 and a
// triangle's 4 (corners back to the first), any other kind all of them; never more than
// the shape has.
std::span<const Vector2> FillOutline(const ShapeItem& shape);

}  // namespace lom
