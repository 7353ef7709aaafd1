/*
 * Hands a display list to a sink pass by pass and counts the points on the way, so that a progress
 * callback can follow the drawing and stop it. The total is worked out before the first pass, from
 * the same outlines the passes later add up. A stop is remembered in the counter: the list's walks
 * cannot be broken off, so their remaining items return at once.
 */
#include "output/replay.h"

#include <vector>

namespace lom {

// The result is a view into the shape's own points and must not outlive them. A circle with 40
// points gives the first 31, one with 20 gives all 20.
std::span<const Vector2> FillOutline(const ShapeItem& shape) {
    std::size_t k = shape.points.size();
    switch (shape.kind) {
        case Circle:
            k = 31;
            break;
        case Square:
            k = 5;
            break;
        case Triangle:
        case 4:
            k = 4;
            break;
        default:
            break;
    }
    const std::span<const Vector2> all(shape.points);
    return all.first(k < all.size() ? k : all.size());
}

namespace {

// A streamed curve is not sampled just to be counted; its sampleCount, at least 2, stands in.
std::size_t PointCount(const PolylineItem& item) {
    if (!item.streamed) return item.Points().size();
    return item.streamed->sampleCount > 2 ? static_cast<std::size_t>(item.streamed->sampleCount)
                                          : 2;
}

// Counts the points handed to the sink and tells the progress about them now and then.
class ProgressCount {
  public:
    ProgressCount(const DisplayList& list, const ReplayProgress& progress) : progress_(progress) {
        if (!progress_) return;
        list.ForEachPolyline([&](const PolylineItem& item) { total_ += PointCount(item); });
        list.ForEachShape([&](const ShapeItem& item) {
            // A filled shape is drawn in two passes and counts in both: a circle of 40 points adds
            // 31 + 40 = 71.
            if (item.filled == 1) total_ += FillOutline(item).size();
            total_ += item.points.size();
        });
    }
    // False once the progress asked to stop.
    bool Tell(double fraction) {
        if (progress_ && !stopped_ && !progress_(fraction)) stopped_ = true;
        return !stopped_;
    }
    bool Add(std::size_t points) {
        done_ += points;
        // With items of 40000 points the progress is told at 80000 and 160000, since one item
        // alone stays below the step of 65536.
        if (!progress_ || done_ - told_ < kReplayProgressStep) return !stopped_;
        told_ = done_;
        // Streamed curves may sample a point more than they were counted with.
        return Tell(done_ < total_ ? static_cast<double>(done_) / static_cast<double>(total_)
                                   : 1.0);
    }
    bool Stopped() const { return stopped_; }

  private:
    const ReplayProgress& progress_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::size_t told_ = 0;
    bool stopped_ = false;
};

}  // namespace

bool Replay(const DisplayList& list, DrawingSink& sink, const ReplayProgress& progress) {
    ProgressCount count(list, progress);
    if (!count.Tell(0.0)) return false;
    sink.BeginPass(ReplayPass::Lines);
    std::vector<Vector2> scratch;  // one streamed curve at a time
    list.ForEachPolyline([&](const PolylineItem& item) {
        if (count.Stopped()) return;
        if (item.streamed) {
            // The buffer is reused, so the points a sink receives hold only during its call.
            scratch.clear();
            SampleCurve(*item.streamed, scratch);
            sink.Polyline(scratch, item.color, item.width);
            count.Add(scratch.size());
        } else {
            sink.Polyline(item.Points(), item.color, item.width);
            count.Add(item.Points().size());
        }
    });
    if (count.Stopped()) return false;
    sink.BeginPass(ReplayPass::Fills);
    list.ForEachShape([&](const ShapeItem& item) {
        if (item.filled != 1 || count.Stopped()) return;
        const std::span<const Vector2> outline = FillOutline(item);
        if (!outline.empty()) sink.Fill(outline, item.fillColor);
        count.Add(outline.size());
    });
    if (count.Stopped()) return false;
    sink.BeginPass(ReplayPass::Outlines);
    list.ForEachShape([&](const ShapeItem& item) {
        if (count.Stopped()) return;
        sink.Polyline(item.points, item.outlineColor, item.width);
        count.Add(item.points.size());
    });
    if (count.Stopped()) return false;
    if (list.LabelCount() > 0) {
        sink.BeginPass(ReplayPass::Labels);
        list.ForEachLabel([&](const LabelItem& item) { sink.Label(item); });
    }
    // Labels add nothing to the count. A false answer here still makes the result false, although
    // everything is drawn.
    return count.Tell(1.0);
}

}  // namespace lom
