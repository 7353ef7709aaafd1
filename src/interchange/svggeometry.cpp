/*
 * Turns path commands and basic shapes into lists of homogeneous Bezier pieces in user units, and
 * those pieces into curves in world coordinates. Outline carries the current point and the
 * subpath's start; each drawing command begins at the current point, so a MoveTo comes first. The
 * Add functions for shapes drive an Outline, and EmitCurves maps its finished pieces through one
 * transform. Arcs are split by the shared arc code and have their ends set to the exact given
 * points, so that neighbouring pieces meet without a gap.
 */
#include "interchange/svggeometry.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "interchange/arcpieces.h"

namespace lom::svg {

namespace {

// The weight comes first, here 1, in the order Affine::Map and FromHomogeneous expect.
Vector3 Point(Vector2 p) {
    return {1.0, p.x, p.y};
}

// Within a few units in the last place of the larger coordinate: what a closing segment
// written back to its start after rounding is.
bool WithinRounding(Vector2 a, Vector2 b) {
    // The tolerance is relative, about 1.8e-15 of the larger magnitude: near 100 it is some
    // 1.8e-13. Against 0 nothing but an equal value passes, which is why the comparison is <= and
    // not <.
    constexpr double kUlps = 8 * std::numeric_limits<double>::epsilon();
    const auto near = [](double u, double v) {
        return std::fabs(u - v) <= kUlps * std::max(std::fabs(u), std::fabs(v));
    };
    return near(a.x, b.x) && near(a.y, b.y);
}

}  // namespace

bool Affine::Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e) && std::isfinite(f);
}

Affine Affine::Rotate(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    // In matrix order a, b, c, d: by 90 degrees (1, 0) goes to (0, 1), which is clockwise on
    // screen while y points down.
    return {cs, sn, -sn, cs, 0, 0};
}

void Outline::Add(int count, std::array<Vector3, 4> points) {
    // Exactly limit_ pieces fit. Later ones are dropped, but the commands still move the current
    // point, and Clear() does not reset the flag.
    if (pieces_.size() >= limit_) {
        overflowed_ = true;
        return;
    }
    pieces_.push_back({count, points});
}

void Outline::AddPiece(const std::array<Vector3, 3>& q) {
    Add(3, {q[0], q[1], q[2]});
}

void Outline::MoveTo(Vector2 p) {
    current_ = start_ = p;
}

void Outline::LineTo(Vector2 p) {
    Add(2, {Point(current_), Point(p)});
    current_ = p;
}

void Outline::QuadraticTo(Vector2 c, Vector2 p) {
    Add(3, {Point(current_), Point(c), Point(p)});
    current_ = p;
}

void Outline::CubicTo(Vector2 c1, Vector2 c2, Vector2 p) {
    Add(4, {Point(current_), Point(c1), Point(c2), Point(p)});
    current_ = p;
}

void Outline::Close() {
    // The current point is set to the start even when no line is added, so a following command
    // begins on the start itself and not on its rounded copy.
    if (!WithinRounding(current_, start_)) LineTo(start_);
    current_ = start_;
}

// The arc is taken to the unit circle (turned back by its rotation, divided by its radii)
// about the middle of its chord, where it is a circular arc given by its ends and bulge;
// its pieces there map back exactly. The radii grow as SVG says without squaring them, so
// radii far below 1e-154 grow as well as any.
void Outline::ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                    Vector2 p) {
    const Vector2 from = current_;
    if (p.x == from.x && p.y == from.y) return;  // an arc to its start is left out
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // The quotient also filters bad radii: 0/0 gives NaN, a zero rx infinity, and radii too far
    // apart overflow or underflow. All of these end as a straight line.
    const double aspect = ry / rx;
    if (rx == 0.0 || ry == 0.0 || !std::isfinite(aspect) || aspect == 0.0) {
        LineTo(p);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(phi), sn = std::sin(phi);
    const Vector2 half = 0.5 * (from - p);
    // Half the chord, turned back by the rotation so that it lies along the ellipse's own axes.
    const double x1 = cs * half.x + sn * half.y, y1 = -sn * half.x + cs * half.y;
    double reach = std::hypot(x1 / rx, y1 / ry);  // the half chord on the unit circle
    if (reach > 1.0) {
        // Scales both radii until the chord is a diameter, keeping their ratio. With rx 4, ry 2
        // and a half chord (0, 6), reach is 3, rx becomes hypot(0, 6 / 0.5) = 12 and ry 6.
        rx = std::hypot(x1, y1 / aspect);
        ry = rx * aspect;
        reach = 1.0;
        if (!std::isfinite(ry) || ry == 0.0) {
            LineTo(p);
            return;
        }
    }
    // tan of a quarter of the arc's angle: the small arc's from the half chord, the large
    // arc's its reciprocal (the two angles add up to a full turn).
    const double rise = 1.0 + std::sqrt(std::max(0.0, 1.0 - reach * reach));
    // With reach 0.6, rise is 1 + 0.8 = 1.8, so the small arc has bulge 1/3 and the large one 3.
    // With reach 1 both are 1, a half circle.
    double bulge = largeArc ? rise / reach : reach / rise;
    if (!sweep) bulge = -bulge;
    const Vector2 u(x1 / rx, y1 / ry);
    const Vector2 middle = 0.5 * (from + p);
    // Then() applies its argument first, so a point of the unit circle is scaled, then rotated,
    // then moved to the chord's middle.
    const Affine back = Affine::Translate(middle.x, middle.y)
                            .Then(Affine::Rotate(rotationDegrees))
                            .Then(Affine::Scale(rx, ry));
    std::vector<ArcPiece> pieces = BulgeArcPieces(u, Vector2(-u.x, -u.y), bulge);
    if (pieces.empty()) {
        LineTo(p);
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ArcPiece& q = pieces[i];
        for (Vector3& v : q) v = back.Map(v);
        // Mapping there and back rounds, so the outer ends are replaced by the exact points.
        if (i == 0) q[0] = Point(from);
        if (i + 1 == pieces.size()) q[2] = Point(p);
        AddPiece(q);
    }
    // AddPiece leaves the current point alone, so it is moved here.
    current_ = p;
}

void AddRect(Outline& out, double x, double y, double width, double height,
             std::optional<double> rx, std::optional<double> ry) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // sizes.
    if (!(width > 0.0) || !(height > 0.0)) return;
    // A single given radius serves for both axes; with neither, both fall to 0 below and the
    // corners stay square.
    if (!rx && ry) rx = ry;
    if (!ry && rx) ry = rx;
    // A radius is cut to half its side: width 10 with rx 8 gives 5. The straight edge between two
    // such corners shrinks to a point, which EmitCurves leaves out.
    const double r1 = std::min(rx.value_or(0.0), width / 2);
    const double r2 = std::min(ry.value_or(0.0), height / 2);
    if (!(r1 > 0.0) || !(r2 > 0.0)) {
        out.MoveTo({x, y});
        out.LineTo({x + width, y});
        out.LineTo({x + width, y + height});
        out.LineTo({x, y + height});
        out.Close();
        return;
    }
    // Corners as quarter turns about their centres, so their control points are the corners.
    const Vector2 u(r1, 0.0), v(0.0, r2);
    // Draws a quarter turn from the current point to `to`, passing both as exact ends. The MoveTo
    // at its end also resets the subpath's start, so the rounded outline is closed by its last
    // corner ending on `start`, not by Close().
    const auto corner = [&](Vector2 centre, double start, Vector2 to) {
        const Vector2 from = out.Current();
        const std::vector<ArcPiece> pieces =
            EllipseArcPieces(centre, u, v, start, std::numbers::pi / 2, &from, &to);
        for (const ArcPiece& q : pieces) {
            out.AddPiece(q);
        }
        out.MoveTo(to);
    };
    const double pi = std::numbers::pi;
    const Vector2 start(x + r1, y);
    out.MoveTo(start);
    out.LineTo({x + width - r1, y});
    corner({x + width - r1, y + r2}, -pi / 2, {x + width, y + r2});
    out.LineTo({x + width, y + height - r2});
    corner({x + width - r1, y + height - r2}, 0.0, {x + width - r1, y + height});
    out.LineTo({x + r1, y + height});
    corner({x + r1, y + height - r2}, pi / 2, {x, y + height - r2});
    out.LineTo({x, y + r2});
    corner({x + r1, y + r2}, pi, start);
}

void AddEllipse(Outline& out, double cx, double cy, double rx, double ry) {
    if (!(rx > 0.0) || !(ry > 0.0)) return;
    const Vector2 c(cx, cy);
    // Passed as both ends of the full turn, so the outline closes on exactly the same point.
    const Vector2 start = c + Vector2(rx, 0.0);
    for (const ArcPiece& q :
         EllipseArcPieces(c, {rx, 0.0}, {0.0, ry}, 0.0, 2 * std::numbers::pi, &start, &start)) {
        out.AddPiece(q);
    }
    out.MoveTo(start);
}

void AddPolyline(Outline& out, const std::vector<double>& coordinates, bool closed) {
    if (coordinates.size() < 2) return;
    out.MoveTo({coordinates[0], coordinates[1]});
    // A last number without a partner is ignored. A single point draws nothing, closed or not.
    for (std::size_t i = 2; i + 1 < coordinates.size(); i += 2) {
        out.LineTo({coordinates[i], coordinates[i + 1]});
    }
    if (closed) out.Close();
}

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Names just the counts that are not zero, in a fixed order, and gives an empty string when there
// are none. Two texts and one fill give "not imported: 2 texts, the fill of 1 shape".
std::string SkippedLine(const Counts& c) {
    std::vector<std::string> parts;
    if (c.texts) parts.push_back(Counted(c.texts, "text", "texts"));
    if (c.images) parts.push_back(Counted(c.images, "image", "images"));
    if (c.uses) parts.push_back(Counted(c.uses, "use element", "use elements"));
    if (c.foreignObjects) {
        parts.push_back(Counted(c.foreignObjects, "foreign object", "foreign objects"));
    }
    if (c.styleRules) parts.push_back(Counted(c.styleRules, "style rule", "style rules"));
    if (c.fills) parts.push_back("the fill of " + Counted(c.fills, "shape", "shapes"));
    if (c.serverStrokes) {
        parts.push_back(
            Counted(c.serverStrokes, "gradient or pattern stroke", "gradient or pattern strokes"));
    }
    if (c.attributes) {
        parts.push_back(
            Counted(c.attributes, "attribute not understood", "attributes not understood"));
    }
    if (parts.empty()) return {};
    std::string line = "not imported: ";
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : "") + parts[i];
    return line;
}

std::string EmitCurves(const std::vector<Piece>& pieces, const Affine& world, RgbColor color,
                       double width, std::vector<Curve>& out) {
    for (const Piece& piece : pieces) {
        PointList3 points(piece.count, color, 0.025);
        // Stays true while every point projects exactly onto the first. A cubic that returns to
        // its start keeps its loop, because one control point elsewhere is enough.
        bool degenerate = true;
        for (int i = 0; i < piece.count; ++i) {
            const Vector3 p = world.Map(piece.points[static_cast<std::size_t>(i)]);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                // Curves of earlier pieces are already in `out` at this point; the caller has to
                // treat the error as ending the import.
                return "its transform takes it beyond finite coordinates";
            }
            points.At(i) = p;
            if (i > 0) {
                const Vector2 a = points.At(0).FromHomogeneous(), b = p.FromHomogeneous();
                if (a.x != b.x || a.y != b.y) degenerate = false;
            }
        }
        if (degenerate) continue;
        const int samples = piece.count == 2   ? kLineSamples
                            : piece.count == 3 ? kArcPieceSamples
                                               : kCubicSamples;
        out.emplace_back(
            points, CurveSettings{CurveKind::Bezier, samples, Parametrization::Uniform, piece.count,
                                  CurveShape::Ordinary, false, color, width});
    }
    return {};
}

}  // namespace lom::svg
