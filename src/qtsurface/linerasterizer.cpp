#include "qtsurface/linerasterizer.h"

#include <algorithm>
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

bool Finite(RasterPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void LineRasterizer::Begin(const RasterTarget& target, std::uint32_t color, double width,
                           bool smooth) {
    for (std::size_t i = 0; i < covered_; ++i) coverage_[offsets_[i]] = 0;  // a line left unended
    covered_ = 0;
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
        if (coverage_.size() < cells) coverage_.assign(cells, 0);
    }
}

void LineRasterizer::Add(std::span<const RasterPoint> points) {
    if (target_.clipLeft >= target_.clipRight || target_.clipTop >= target_.clipBottom) return;
    if (points.empty() || !std::all_of(points.begin(), points.end(), Finite)) return;
    // One segment after another, each with its round ends: together they make the line's
    // round joins, and each pixel is shaded by its nearest segment.
    if (points.size() == 1) Segment(points[0], points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Segment(points[i], points[i + 1]);
}

void LineRasterizer::Segment(RasterPoint a, RasterPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length)) return;
    const RasterPoint u = length > 0 ? RasterPoint{dx / length, dy / length} : RasterPoint{1, 0};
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
        for (int y = rowFirst; y <= rowLast; ++y) {
            if (smooth_)
                Shade(y, columnFirst, columnLast, a, u, length);
            else
                SetNear(y, columnFirst, columnLast, a, u, length);
        }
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
        for (const RasterPoint end : {RasterPoint{0, 0}, RasterPoint{dx, dy}}) {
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
            Shade(y, x0, x1, a, u, length);
        else
            std::fill(Row(y) + x0, Row(y) + x1 + 1, color_);
    }
}

void LineRasterizer::SetNear(int y, int x0, int x1, RasterPoint a, RasterPoint u, double length) {
    // As Shade does smoothed: single precision, no branch.
    std::uint32_t* const pixels = Row(y);
    const std::uint32_t color = color_;  // a local: the pixels might alias the member
    const double shift = 0.5 - nudge_;
    const float half2 = static_cast<float>(half_ * half_), ux = static_cast<float>(u.x),
                uy = static_cast<float>(u.y), l = static_cast<float>(length);
    const float qy = static_cast<float>(y + shift - a.y), along0 = qy * uy;
    const float qx0 = static_cast<float>(x0 + shift - a.x);
    for (int i = 0; i <= x1 - x0; ++i) {
        const float qx = qx0 + static_cast<float>(i);
        const float t = std::min(std::max(qx * ux + along0, 0.0f), l);
        const float ex = qx - t * ux, ey = qy - t * uy;
        pixels[x0 + i] = ex * ex + ey * ey < half2 ? color : pixels[x0 + i];
    }
}

void LineRasterizer::Shade(int y, int x0, int x1, RasterPoint a, RasterPoint u, double length) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * target_.rowPixels;
    const std::size_t needed = covered_ + static_cast<std::size_t>(x1 - x0 + 1);
    if (offsets_.size() < needed) offsets_.resize(std::max(needed, 2 * offsets_.size()));
    std::uint32_t* const offsets = offsets_.data();
    std::uint8_t* const coverage = coverage_.data();
    std::size_t covered = covered_;
    // In single precision (distances of a few pixels from a, a millionth of a pixel apart)
    // and in pieces, with no branch, so that the compiler can shade several at once.
    const float qy = static_cast<float>(y + 0.5 - a.y), ux = static_cast<float>(u.x),
                uy = static_cast<float>(u.y), l = static_cast<float>(length),
                reach = static_cast<float>(reach_), along0 = qy * uy;
    constexpr int kPiece = 64;
    float shades[kPiece];
    for (int start = x0; start <= x1; start += kPiece) {
        const int n = std::min(kPiece, x1 - start + 1);
        const float qx0 = static_cast<float>(start + 0.5 - a.x);
        for (int i = 0; i < n; ++i) {
            const float qx = qx0 + static_cast<float>(i);
            const float t = std::min(std::max(qx * ux + along0, 0.0f), l);
            const float ex = qx - t * ux, ey = qy - t * uy;
            const float cover =
                std::min(std::max(reach - std::sqrt(ex * ex + ey * ey), 0.0f), 1.0f);
            shades[i] = cover * 255 + 0.5f;
        }
        for (int i = 0; i < n; ++i) {
            const int cover = static_cast<int>(shades[i]);
            const auto offset = static_cast<std::uint32_t>(row + start + i);
            const std::uint8_t cell = coverage[offset];
            // Kept in the list when first covered: written every time, counted only then.
            offsets[covered] = offset;
            covered += (cell == 0 && cover > 0) ? 1 : 0;
            coverage[offset] = static_cast<std::uint8_t>(std::max<int>(cell, cover));
        }
    }
    covered_ = covered;
}

void LineRasterizer::End() {
    for (std::size_t i = 0; i < covered_; ++i) {
        const std::uint32_t offset = offsets_[i];
        std::uint32_t& pixel = target_.pixels[offset];
        const std::uint32_t a = coverage_[offset];
        pixel = lom::Blend(color_, pixel, a);  // exactly the colour where a is 255
        coverage_[offset] = 0;
    }
    covered_ = 0;
}

}  // namespace lom
