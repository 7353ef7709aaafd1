// The geometry of the SVG import, free of any parser: transforms, path segments in user
// units, arcs and basic shapes as exact pieces, and the curves they become in world cm.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "geometry/vector.h"

namespace lom::svg {

// x' = a x + c y + e, y' = b x + d y + f, as SVG writes matrix(a b c d e f).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    // This transform after `m` (m applied first).
    Affine Then(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    bool Finite() const;
    // A homogeneous point (w, w x, w y) mapped with its weight kept.
    Vector3 Map(const Vector3& p) const {
        return {p.x, a * p.y + c * p.z + e * p.x, b * p.y + d * p.z + f * p.x};
    }
    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static Affine Rotate(double degrees);
};

// One segment in user coordinates: 2 to 4 homogeneous points.
struct Piece {
    int count = 0;
    std::array<Vector3, 4> points{};
};

// The segments of one outline, built command by command from absolute coordinates.
class Outline {
  public:
    void MoveTo(Vector2 p);
    void LineTo(Vector2 p);
    void QuadraticTo(Vector2 c, Vector2 p);
    void CubicTo(Vector2 c1, Vector2 c2, Vector2 p);
    // SVG's elliptical arc: radii taken as their magnitudes, grown until they reach the
    // ends as SVG says (even from below 1e-154), a zero radius a line.
    void ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, Vector2 p);
    // A rational quadratic piece as it stands (the current point does not move).
    void AddPiece(const std::array<Vector3, 3>& q);
    // A line back to the subpath's start, left out when it is no longer than rounding.
    void Close();

    // At most `limit` pieces are kept; what would go beyond sets Overflowed().
    void SetLimit(std::size_t limit) { limit_ = limit; }
    bool Overflowed() const { return overflowed_; }

    Vector2 Current() const { return current_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }
    void Clear() { pieces_.clear(); }

  private:
    void Add(int count, std::array<Vector3, 4> points);
    Vector2 current_, start_;
    std::vector<Piece> pieces_;
    std::size_t limit_ = static_cast<std::size_t>(-1);
    bool overflowed_ = false;
};

// The basic shapes as SVG defines them by path commands (rounded corners, circles and
// ellipses as arcs from the rightmost point on, turning with positive angles).
void AddRect(Outline& out, double x, double y, double width, double height,
             std::optional<double> rx, std::optional<double> ry);
void AddEllipse(Outline& out, double cx, double cy, double rx, double ry);
void AddPolyline(Outline& out, const std::vector<double>& coordinates, bool closed);

// What does not come in, counted for the one "not imported" line.
struct Counts {
    std::size_t texts = 0, images = 0, uses = 0, foreignObjects = 0, styleRules = 0;
    std::size_t fills = 0, serverStrokes = 0, attributes = 0;
};
std::string SkippedLine(const Counts& c);

constexpr double kCmPerPx = 2.54 / 96.0;
constexpr int kLineSamples = 2;
constexpr int kCubicSamples = 101;

// Appends the curves of `pieces` (user units) mapped by `world` (user units to world cm),
// one per piece that does not collapse to a point. Returns an error when a point leaves
// the finite numbers.
std::string EmitCurves(const std::vector<Piece>& pieces, const Affine& world, RgbColor color,
                       double width, std::vector<Curve>& out);

}  // namespace lom::svg
