// Solid lines of round caps and round joins, stroked straight into 32-bit pixels (RGB32 or
// premultiplied ARGB32). A drawing of thousands of sampled curves is hundreds of thousands
// of short segments; a general path stroker spends most of its time on each segment's
// outline, where this spends a few operations on each pixel near the segment.
//
// Each pixel is shaded by its distance d from the line: smoothed, it is covered by
// w/2 + 1/2 - d (clamped to 0..1), which is the covered part of the pixel for an edge along
// its rows or columns; sharp, it is set when d < w/2, taken at a point a hair above and
// left of its centre (so that no edge runs through it, and two lines side by side share
// no pixel). A line covers each pixel once, by its nearest segment, so a pixel is the same
// whatever part of the line is drawn, as long as the segments near it are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "geometry/vector.h"

// The shading loops are built twice where the compiler can: with wide vectors for
// processors that have AVX2, and plain; the one for the processor is picked at load time.
// Both do the same arithmetic (no fused multiply-add), so the pixels are the same. Not under
// the thread sanitizer: the loader runs the picking code before the sanitizer is set up.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__SANITIZE_THREAD__)
#define LOM_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LOM_WIDE_CLONES
#endif

namespace lom {

// Pixels to stroke into: `rowPixels` apart from row to row, drawn only within the clip
// (left and top inclusive, right and bottom exclusive).
struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t rowPixels = 0;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
};

class LineRasterizer {
  public:
    // Starts a line of `width` pixels in an opaque colour (0xffRRGGBB).
    void Begin(const RasterTarget& target, std::uint32_t color, double width, bool smooth);
    // A piece of the line through the points, in pixel coordinates (x right, y down, pixel
    // (i, j) spans i..i+1 and j..j+1). A piece with a point that is not finite is left out.
    void Add(std::span<const Vector2> points);
    // Blends the line into the pixels.
    void End();

  private:
    // The pixels near the segment from a to b.
    void Segment(Vector2 a, Vector2 b);
    // Pixels x0..x1 of rows y0..y1 by their distance from the segment from a, direction u,
    // `length` long: sharp, set where near enough; smoothed, shaded.
    LOM_WIDE_CLONES void SetNear(int y0, int y1, int x0, int x1, Vector2 a, Vector2 u,
                                 double length);
    LOM_WIDE_CLONES void Shade(int y0, int y1, int x0, int x1, Vector2 a, Vector2 u, double length);
    std::uint32_t* Row(int y) const {
        return target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.rowPixels;
    }

    RasterTarget target_;
    std::uint32_t color_ = 0;
    double half_ = 0;   // half the width
    double reach_ = 0;  // how far from the line a pixel centre can be and still be shaded
    bool smooth_ = false;
    // Sharp pixels are taken at a point a hair above and left of their centres, so that a
    // line's edge never runs through one: two lines side by side then share no pixel.
    double nudge_ = 0;
    // Smoothed: the coverage so far (0..255) of each pixel by its offset in the target, and
    // runs of pixels along rows that hold every pixel covered.
    static constexpr int kGroup = 8;
    struct Run {
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };
    std::vector<std::uint8_t> coverage_;
    std::vector<Run> runs_;
};

// Fills a convex polygon (pixel coordinates as for lines) in an opaque colour, each pixel
// blended by the part of it the polygon covers. Pixels are drawn only within the target's
// clip. False, drawing nothing, where the polygon is not convex, is more than 4096 pixels
// wide or has a point that is not finite: that needs a general filler. `scratch` is working space,
// reused from call to call.
bool FillConvex(const RasterTarget& target, std::uint32_t color, std::span<const Vector2> polygon,
                std::vector<double>& scratch);

// A square of coverage, a byte a pixel (0 to 255), row by row.
struct CoverageMask {
    int size = 0;
    std::vector<std::uint8_t> cover;
    // Each row's covered pixels lie within [first, end); set by Seal once the cover is in.
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> end;
    void Seal();
};

// Blends an opaque colour into the target by the mask, its first pixel at (x, y), within the
// clip: what FillConvex does with the coverage it sums.
void StampCoverage(const RasterTarget& target, std::uint32_t color, const CoverageMask& mask, int x,
                   int y);

// The circles every control point shows (31 points, the last back at the first, the others
// at equal angles), drawn once for each radius and place within a pixel and stamped after:
// a drawing shows tens of thousands of them, and a fill sums each polygon's edges anew.
class MarkerSprites {
  public:
    // Where a circle is stamped: its mask (see Key) and the pixel of the mask's first one.
    struct Place {
        std::uint64_t key = 0;
        int x = 0;
        int y = 0;
    };

    // The circle through the points (pixel coordinates), when they lie within `noise` of one;
    // nullopt for anything else and for circles too large for a mask.
    static std::optional<Place> Find(std::span<const Vector2> points, double noise);
    // The circle's points within its mask: the radius rounded to 1/32 pixel (the points of
    // markers of one size lie that close), the centre to 1/64.
    static std::vector<Vector2> Outline(std::uint64_t key);
    static int MaskSize(std::uint64_t key);

    // The fill's coverage, summed on first use by FillConvex.
    const CoverageMask& Fill(std::uint64_t key);
    // The outline's coverage; `fresh` when it is new and empty, to be drawn by the caller.
    CoverageMask& Outline(std::uint64_t key, bool& fresh);
    // Drops the outlines (drawn for another pen or scale).
    void ForgetOutlines() { outlines_.clear(); }

  private:
    // Bounded (a few MB): a drawing at one zoom uses a few radii, each at up to 4096 places.
    static constexpr std::size_t kMostMasks = 8192;
    std::unordered_map<std::uint64_t, CoverageMask> fills_;
    std::unordered_map<std::uint64_t, CoverageMask> outlines_;
    std::vector<std::uint32_t> pixels_;  // a fill's mask summed as white on black
    std::vector<double> scratch_;
};

}  // namespace lom
