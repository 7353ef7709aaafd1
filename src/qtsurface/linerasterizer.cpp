#include "qtsurface/linerasterizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace lom {

namespace {

// A segment whose rectangle of pixels holds at most this many times its own is shaded over
// the whole rectangle, pixel by pixel without a branch; others over each row's part alone.
constexpr double kLittleMore = 1.5;

// source * a / 255 + dest * (255 - a) / 255 in each 8-bit channel, rounded: two channels
// at a time, each in 16 bits.
std::uint32_t Blend(std::uint32_t source, std::uint32_t dest, std::uint32_t a) {
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (source & 0x00ff00ffu) * a + (dest & 0x00ff00ffu) * ia + 0x00800080u;
    std::uint32_t ag =
        ((source >> 8) & 0x00ff00ffu) * a + ((dest >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Whole numbers near a double already kept within the range of int.
int Floor(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

int Ceil(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void LineRasterizer::Begin(const RasterTarget& target, std::uint32_t color, double width,
                           bool smooth) {
    for (const Run& run : runs_)  // a line left unended
        std::fill_n(coverage_.begin() + run.offset, run.count, std::uint8_t{0});
    runs_.clear();
    target_ = target;
    color_ = color | 0xff000000u;
    half_ = std::max(0.0, width / 2);
    smooth_ = smooth;
    reach_ = smooth ? half_ + 0.5 : half_;
    nudge_ = smooth ? 0.0 : 1.0 / 65536;
    if (smooth_) {
        const std::size_t cells =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, target_.rowPixels)) *
            static_cast<std::size_t>(std::max(0, target_.clipBottom));
        if (coverage_.size() < cells + kGroup) coverage_.assign(cells + kGroup, 0);
    }
}

void LineRasterizer::Add(std::span<const Vector2> points) {
    if (target_.clipLeft >= target_.clipRight || target_.clipTop >= target_.clipBottom) return;
    if (points.empty() || !std::all_of(points.begin(), points.end(), Finite)) return;
    // One segment after another, each with its round ends: together they make the line's
    // round joins, and each pixel is shaded by its nearest segment.
    if (points.size() == 1) Segment(points[0], points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Segment(points[i], points[i + 1]);
}

void LineRasterizer::Segment(Vector2 a, Vector2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length)) return;
    const Vector2 u = length > 0 ? Vector2{dx / length, dy / length} : Vector2{1, 0};
    const double r = reach_;
    // Rows and columns whose sample points lie within reach of the segment's rectangle.
    const double shift = 0.5 - nudge_;
    const auto first = [&](double v, int low) {
        return std::max(low, Ceil(std::max(v, low - 1.0)));
    };
    const auto last = [&](double v, int high) {
        return std::min(high - 1, Floor(std::min(v, double(high))));
    };
    const int rowFirst = first(std::min(a.y, b.y) - r - shift, target_.clipTop);
    const int rowLast = last(std::max(a.y, b.y) + r - shift, target_.clipBottom);
    const int columnFirst = first(std::min(a.x, b.x) - r - shift, target_.clipLeft);
    const int columnLast = last(std::max(a.x, b.x) + r - shift, target_.clipRight);
    if (rowFirst > rowLast || columnFirst > columnLast) return;
    // Little more than the segment's own pixels: shaded over its whole rectangle.
    const double box = (std::abs(dx) + 2 * r + 1) * (std::abs(dy) + 2 * r + 1);
    if (box <= kLittleMore * (length + 2 * r + 1) * (2 * r + 1)) {
        if (smooth_)
            Shade(rowFirst, rowLast, columnFirst, columnLast, a, u, length);
        else
            SetNear(rowFirst, rowLast, columnFirst, columnLast, a, u, length);
        return;
    }
    // A long segment: on the row at qy below a, the points within reach lie beside it
    // (|u.x qy - u.y qx| <= r with u.x qx + u.y qy within [0, length]) or round an end.
    // Each is an interval of qx, and so is their union (the row's part of a convex shape).
    // Sharp, that is the row's pixels; smoothed, a hair more for rounding, since Shade
    // tests each pixel.
    constexpr double kTiny = 1e-12;
    const double rr = smooth_ ? r + 1e-9 : r;
    const bool acrossRows = std::abs(u.y) >= kTiny, alongRows = std::abs(u.x) >= kTiny;
    const double slope = acrossRows ? u.x / u.y : 0, side = acrossRows ? rr / std::abs(u.y) : 0;
    const double slant = alongRows ? -u.y / u.x : 0;
    const double from = alongRows ? std::min(0.0, length / u.x) : 0;
    const double to = alongRows ? std::max(0.0, length / u.x) : 0;
    const double inf = std::numeric_limits<double>::infinity();
    for (int y = rowFirst; y <= rowLast; ++y) {
        const double qy = y + shift - a.y;
        double lo = inf, hi = -inf;
        double sideLo = -inf, sideHi = inf;
        if (acrossRows) {
            sideLo = qy * slope - side;
            sideHi = qy * slope + side;
        } else if (std::abs(qy) > rr) {
            sideHi = -inf;
        }
        if (alongRows) {
            sideLo = std::max(sideLo, qy * slant + from);
            sideHi = std::min(sideHi, qy * slant + to);
        } else if (qy * u.y < 0 || qy * u.y > length) {
            sideHi = -inf;
        }
        if (sideLo <= sideHi) {
            lo = sideLo;
            hi = sideHi;
        }
        for (const Vector2 end : {Vector2{0, 0}, Vector2{dx, dy}}) {
            const double ey = qy - end.y;
            if (ey * ey > rr * rr) continue;
            const double s = std::sqrt(rr * rr - ey * ey);
            lo = std::min(lo, end.x - s);
            hi = std::max(hi, end.x + s);
        }
        if (!(lo <= hi)) continue;
        const int x0 = std::max(columnFirst, Ceil(std::max(lo + a.x - shift, columnFirst - 1.0)));
        const int x1 = std::min(columnLast, Floor(std::min(hi + a.x - shift, columnLast + 1.0)));
        if (x0 > x1) continue;
        if (smooth_)
            Shade(y, y, x0, x1, a, u, length);
        else
            std::fill(Row(y) + x0, Row(y) + x1 + 1, color_);
    }
}

LOM_WIDE_CLONES void LineRasterizer::SetNear(int y0, int y1, int x0, int x1, Vector2 a, Vector2 u,
                                             double length) {
    // As Shade does smoothed: single precision, no branch.
    const std::uint32_t color = color_;  // a local: the pixels might alias the member
    const double shift = 0.5 - nudge_;
    const float half2 = static_cast<float>(half_ * half_), ux = static_cast<float>(u.x),
                uy = static_cast<float>(u.y), l = static_cast<float>(length);
    const float qx0 = static_cast<float>(x0 + shift - a.x);
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t* const pixels = Row(y);
        const float qy = static_cast<float>(y + shift - a.y), along0 = qy * uy;
        for (int i = 0; i <= x1 - x0; ++i) {
            const float qx = qx0 + static_cast<float>(i);
            const float t = std::min(std::max(qx * ux + along0, 0.0f), l);
            const float ex = qx - t * ux, ey = qy - t * uy;
            pixels[x0 + i] = ex * ex + ey * ey < half2 ? color : pixels[x0 + i];
        }
    }
}

LOM_WIDE_CLONES void LineRasterizer::Shade(int y0, int y1, int x0, int x1, Vector2 a, Vector2 u,
                                           double length) {
    std::uint8_t* const coverage = coverage_.data();
    // In single precision (distances of a few pixels from a, a millionth of a pixel apart)
    // and kGroup pixels at a time, with no branch, so that the compiler shades them at once.
    // The pixels of a group past x1 get no cover; the coverage has kGroup spare cells
    // beyond the last row for them.
    const float ux = static_cast<float>(u.x), uy = static_cast<float>(u.y),
                l = static_cast<float>(length), reach = static_cast<float>(reach_);
    for (int y = y0; y <= y1; ++y) {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * target_.rowPixels;
        const float qy = static_cast<float>(y + 0.5 - a.y), along0 = qy * uy;
        for (int start = x0; start <= x1; start += kGroup) {
            const int n = x1 - start + 1;
            const float qx0 = static_cast<float>(start + 0.5 - a.x);
            int covers[kGroup];
            for (int i = 0; i < kGroup; ++i) {
                const float qx = qx0 + static_cast<float>(i);
                const float t = std::min(std::max(qx * ux + along0, 0.0f), l);
                const float ex = qx - t * ux, ey = qy - t * uy;
                const float cover =
                    std::min(std::max(reach - std::sqrt(ex * ex + ey * ey), 0.0f), 1.0f);
                covers[i] = i < n ? static_cast<int>(cover * 255 + 0.5f) : 0;
            }
            // The pixels covered for the first time; the run from the first to the last of
            // them is blended at the end (a pixel in two runs only by the first: it is then
            // cleared).
            std::uint8_t* const cells = coverage + row + start;
            unsigned fresh = 0;
            for (int i = 0; i < kGroup; ++i) {
                const int cell = cells[i];
                fresh |= (cell == 0 && covers[i] > 0 ? 1u : 0u) << i;
                cells[i] = static_cast<std::uint8_t>(std::max(cell, covers[i]));
            }
            if (fresh != 0) {
                const int first = std::countr_zero(fresh);
                const int count = std::bit_width(fresh) - first;
                runs_.push_back({static_cast<std::uint32_t>(row + start + first),
                                 static_cast<std::uint32_t>(count)});
                __builtin_prefetch(target_.pixels + row + start + first, 1);
            }
        }
    }
}

void LineRasterizer::End() {
    std::uint8_t* const coverage = coverage_.data();
    std::uint32_t* const pixels = target_.pixels;
    const std::uint32_t color = color_;
    // The runs lie all over the target: the pixels of runs a little ahead are fetched
    // while these are blended.
    constexpr std::size_t kAhead = 8;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        if (r + kAhead < runs_.size()) __builtin_prefetch(pixels + runs_[r + kAhead].offset, 1);
        const Run& run = runs_[r];
        for (std::uint32_t i = run.offset; i < run.offset + run.count; ++i) {
            // Unchanged where the cover is 0, exactly the colour where it is 255.
            pixels[i] = lom::Blend(color, pixels[i], coverage[i]);
            coverage[i] = 0;
        }
    }
    runs_.clear();
}

namespace {

// Every turn one way, and the points go once round: x goes up and down only once.
bool Convex(std::span<const Vector2> polygon) {
    int turns = 0;  // the sign of the turns so far, 0 before the first
    int xSign = 0, xChanges = 0;
    const std::size_t n = polygon.size();
    Vector2 before{};
    bool hasBefore = false;
    for (std::size_t i = 0; i <= n; ++i) {
        const Vector2 p = polygon[i % n], q = polygon[(i + 1) % n];
        const Vector2 edge{q.x - p.x, q.y - p.y};
        if (edge.x == 0 && edge.y == 0) continue;
        if (hasBefore) {
            const double cross = Cross(before, edge);
            const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (sign != 0 && turns != 0 && sign != turns) return false;
            if (sign != 0) turns = sign;
        }
        if (i < n && edge.x != 0) {
            const int s = edge.x > 0 ? 1 : -1;
            if (xSign != 0 && s != xSign) ++xChanges;
            xSign = s;
        }
        before = edge;
        hasBefore = true;
    }
    return xChanges <= 2;
}

// Fills wider than this go to a general filler: the rasterizer keeps a row of numbers for
// each row of the fill.
constexpr double kWidestFill = 4096;

// The integral over 0..v of min(max(w, 0), 1) dw.
double Ramp(double v) {
    if (v <= 0) return 0;
    return v < 1 ? v * v / 2 : v - 0.5;
}

}  // namespace

bool FillConvex(const RasterTarget& target, std::uint32_t color, std::span<const Vector2> polygon,
                std::vector<double>& scratch) {
    if (polygon.size() < 3 || !std::all_of(polygon.begin(), polygon.end(), Finite) ||
        !Convex(polygon))
        return false;
    double xMin = polygon[0].x, xMax = xMin, yMin = polygon[0].y, yMax = yMin;
    for (const Vector2 p : polygon) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    if (!(xMax - xMin <= kWidestFill) || !(std::max(std::abs(xMin), std::abs(yMin)) < 1e8) ||
        !(std::max(std::abs(xMax), std::abs(yMax)) < 1e8))
        return false;
    // The polygon's rows within the clip, and its columns (all of them: each row is summed
    // from its left end).
    const int rowFirst = std::max(target.clipTop, static_cast<int>(std::floor(yMin)));
    const int rowEnd = std::min(target.clipBottom, static_cast<int>(std::ceil(yMax)));
    const double left = std::floor(xMin);
    const int columns = static_cast<int>(std::floor(xMax) - left) + 2;
    if (rowFirst >= rowEnd || target.clipLeft >= target.clipRight ||
        left + columns <= target.clipLeft || left >= target.clipRight)
        return true;
    const std::size_t cells =
        static_cast<std::size_t>(rowEnd - rowFirst) * static_cast<std::size_t>(columns);
    scratch.assign(cells, 0.0);
    // The pixels are fetched while the areas are summed.
    const int firstColumn = std::max(target.clipLeft, static_cast<int>(left));
    const int lastColumn = std::min(target.clipRight, static_cast<int>(left) + columns) - 1;
    for (int y = rowFirst; y < rowEnd; ++y) {
        const std::uint32_t* const row =
            target.pixels + static_cast<std::ptrdiff_t>(y) * target.rowPixels;
        __builtin_prefetch(row + firstColumn, 1);
        __builtin_prefetch(row + lastColumn, 1);
    }
    // Each edge adds, along each row it crosses, the steps of the area on its right within
    // the row: summed along the row, the steps of all edges give the area of each pixel
    // inside the polygon (with one sign or the other, by the way round it goes).
    const std::size_t n = polygon.size();
    for (std::size_t e = 0; e < n; ++e) {
        Vector2 p = polygon[e], q = polygon[(e + 1) % n];
        if (p.y == q.y) continue;
        double sign = 1;
        if (p.y > q.y) {
            std::swap(p, q);
            sign = -1;
        }
        const double dxdy = (q.x - p.x) / (q.y - p.y);
        const int from = std::max(rowFirst, static_cast<int>(std::floor(p.y)));
        const int to = std::min(rowEnd, static_cast<int>(std::ceil(q.y)));
        for (int y = from; y < to; ++y) {
            const double ya = std::max<double>(y, p.y), yb = std::min<double>(y + 1, q.y);
            if (!(yb > ya)) continue;
            const double xa = p.x + (ya - p.y) * dxdy - left, xb = p.x + (yb - p.y) * dxdy - left;
            const double x0 = std::min(xa, xb), x1 = std::max(xa, xb), height = sign * (yb - ya);
            // The area right of the edge within column c of the row: height times the mean
            // over the edge of min(max(c + 1 - x, 0), 1).
            const bool upright = x1 - x0 < 1e-9;
            const double perWidth = upright ? 0 : height / (x1 - x0);
            const auto area = [&](int c) {
                if (upright) return height * std::min(std::max(c + 1 - x0, 0.0), 1.0);
                return perWidth * (Ramp(c + 1 - x0) - Ramp(c + 1 - x1));
            };
            double* const row = scratch.data() + static_cast<std::size_t>(y - rowFirst) * columns;
            const int c0 = static_cast<int>(x0),
                      c1 = std::min(columns - 1, static_cast<int>(x1) + 1);
            double before = 0;
            for (int c = c0; c <= c1; ++c) {
                const double here = area(c);
                row[c] += here - before;
                before = here;
            }
        }
    }
    const int c0 = std::max(0, target.clipLeft - static_cast<int>(left));
    const int c1 = std::min(columns, target.clipRight - static_cast<int>(left));
    for (int y = rowFirst; y < rowEnd; ++y) {
        const double* const row = scratch.data() + static_cast<std::size_t>(y - rowFirst) * columns;
        std::uint32_t* const pixels =
            target.pixels + static_cast<std::ptrdiff_t>(y) * target.rowPixels;
        const int first = static_cast<int>(left);
        double sum = 0;
        for (int c = 0; c < c1; ++c) {
            sum += row[c];
            if (c < c0) continue;
            const double cover = std::min(std::abs(sum), 1.0);
            const auto a = static_cast<std::uint32_t>(cover * 255 + 0.5);
            if (a != 0) pixels[first + c] = Blend(color | 0xff000000u, pixels[first + c], a);
        }
    }
    return true;
}

void CoverageMask::Seal() {
    first.assign(static_cast<std::size_t>(size), 0);
    end.assign(static_cast<std::size_t>(size), 0);
    for (int y = 0; y < size; ++y) {
        const std::uint8_t* const row = cover.data() + static_cast<std::size_t>(y) * size;
        int a = 0, b = size;
        while (a < b && row[a] == 0) ++a;
        while (b > a && row[b - 1] == 0) --b;
        first[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(a);
        end[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(b);
    }
}

void StampCoverage(const RasterTarget& target, std::uint32_t color, const CoverageMask& mask, int x,
                   int y) {
    const int top = std::max(y, target.clipTop),
              bottom = std::min(y + mask.size, target.clipBottom);
    const std::uint32_t opaque = color | 0xff000000u;
    for (int row = top; row < bottom; ++row) {
        const auto r = static_cast<std::size_t>(row - y);
        // A cover of 0 leaves a pixel exactly as it is: the row's span is blended whole.
        const int left = std::max(x + mask.first[r], target.clipLeft);
        const int right = std::min(x + mask.end[r], target.clipRight);
        const std::uint8_t* const cover = mask.cover.data() + r * mask.size - x;
        std::uint32_t* const pixels =
            target.pixels + static_cast<std::ptrdiff_t>(row) * target.rowPixels;
        for (int column = left; column < right; ++column)
            pixels[column] = Blend(opaque, pixels[column], cover[column]);
    }
}

namespace {

constexpr int kSteps = 30;  // a marker circle's points but the last, which closes it
constexpr double kMarkerTurn = 6.283185308;  // as far round as a marker's parameter goes
constexpr double kRadiusSteps = 32;
constexpr int kPlaceSteps = 64;
// Larger circles are filled as any polygon (their masks would be large and seldom reused).
constexpr double kLargestRadius = 48;

std::uint64_t KeyOf(std::uint32_t radius, int placeX, int placeY) {
    return (static_cast<std::uint64_t>(radius) << 16) | (static_cast<std::uint64_t>(placeX) << 8) |
           static_cast<std::uint64_t>(placeY);
}

double RadiusOf(std::uint64_t key) {
    return static_cast<double>(key >> 16) / kRadiusSteps;
}

// A marker's circle of radius 1 about the origin on the pixels: counterclockwise in the
// world, so clockwise here (y down).
const std::array<Vector2, kSteps + 1>& UnitCircle() {
    static const std::array<Vector2, kSteps + 1> unit = [] {
        std::array<Vector2, kSteps + 1> out;
        const double step = kMarkerTurn / kSteps;
        for (int i = 0; i <= kSteps; ++i)
            out[static_cast<std::size_t>(i)] = {std::cos(i * step), -std::sin(i * step)};
        return out;
    }();
    return unit;
}

// Room around the circle: its fill and a smoothed line along it stay inside.
int MarginOf(double radius) {
    return static_cast<int>(std::ceil(radius)) + 3;
}

}  // namespace

std::optional<MarkerSprites::Place> MarkerSprites::Find(std::span<const Vector2> points,
                                                        double noise) {
    if (points.size() != kSteps + 1 || !std::all_of(points.begin(), points.end(), Finite))
        return std::nullopt;
    Vector2 centre{0, 0};
    for (int i = 0; i < kSteps; ++i) centre = centre + points[static_cast<std::size_t>(i)];
    centre = (1.0 / kSteps) * centre;
    double radius = 0;
    for (int i = 0; i < kSteps; ++i)
        radius += (points[static_cast<std::size_t>(i)] - centre).Length();
    radius /= kSteps;
    if (!(radius > 0.5) || radius > kLargestRadius || std::abs(centre.x) > 1e8 ||
        std::abs(centre.y) > 1e8)
        return std::nullopt;
    const std::array<Vector2, kSteps + 1>& unit = UnitCircle();
    for (int i = 0; i <= kSteps; ++i) {
        const Vector2 ideal = centre + radius * unit[static_cast<std::size_t>(i)];
        if ((points[static_cast<std::size_t>(i)] - ideal).Length() > noise) return std::nullopt;
    }
    const auto quantum = static_cast<std::uint32_t>(std::lround(radius * kRadiusSteps));
    const long long qx = std::llround(centre.x * kPlaceSteps),
                    qy = std::llround(centre.y * kPlaceSteps);
    const long long wholeX = qx >= 0 ? qx / kPlaceSteps : -((-qx + kPlaceSteps - 1) / kPlaceSteps);
    const long long wholeY = qy >= 0 ? qy / kPlaceSteps : -((-qy + kPlaceSteps - 1) / kPlaceSteps);
    const int margin = MarginOf(static_cast<double>(quantum) / kRadiusSteps);
    const std::uint64_t key = KeyOf(quantum, static_cast<int>(qx - wholeX * kPlaceSteps),
                                    static_cast<int>(qy - wholeY * kPlaceSteps));
    return Place{key, static_cast<int>(wholeX) - margin, static_cast<int>(wholeY) - margin};
}

int MarkerSprites::MaskSize(std::uint64_t key) {
    return 2 * MarginOf(RadiusOf(key)) + 1;
}

std::vector<Vector2> MarkerSprites::Outline(std::uint64_t key) {
    const double radius = RadiusOf(key);
    const int margin = MarginOf(radius);
    const Vector2 centre{margin + static_cast<double>((key >> 8) & 0xff) / kPlaceSteps,
                         margin + static_cast<double>(key & 0xff) / kPlaceSteps};
    std::vector<Vector2> out;
    for (int i = 0; i < kSteps; ++i)
        out.push_back(centre + radius * UnitCircle()[static_cast<std::size_t>(i)]);
    // Back exactly at the first: an edge of a rounding's length could turn either way.
    out.push_back(out.front());
    return out;
}

const CoverageMask& MarkerSprites::Fill(std::uint64_t key) {
    const auto found = fills_.find(key);
    if (found != fills_.end()) return found->second;
    if (fills_.size() >= kMostMasks) fills_.clear();
    CoverageMask& mask = fills_[key];
    mask.size = MaskSize(key);
    const auto cells = static_cast<std::size_t>(mask.size) * static_cast<std::size_t>(mask.size);
    // White on black: each pixel's blue channel is then the coverage FillConvex blends with.
    pixels_.assign(cells, 0xff000000u);
    const RasterTarget target{pixels_.data(), mask.size, 0, 0, mask.size, mask.size};
    FillConvex(target, 0xffffffffu, Outline(key), scratch_);
    mask.cover.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) mask.cover[i] = static_cast<std::uint8_t>(pixels_[i]);
    mask.Seal();
    return mask;
}

CoverageMask& MarkerSprites::Outline(std::uint64_t key, bool& fresh) {
    const auto found = outlines_.find(key);
    fresh = found == outlines_.end();
    if (!fresh) return found->second;
    if (outlines_.size() >= kMostMasks) outlines_.clear();
    CoverageMask& mask = outlines_[key];
    mask.size = MaskSize(key);
    mask.cover.assign(static_cast<std::size_t>(mask.size) * static_cast<std::size_t>(mask.size), 0);
    return mask;
}

}  // namespace lom
