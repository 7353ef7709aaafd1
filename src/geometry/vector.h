// Plane vectors and three-component vectors; a Vector3 is used as a homogeneous
// plane point (weight w, w*X, w*Y).
#pragma once

#include <cmath>
#include <limits>

namespace lom {

struct Vector3;

struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    void Set(double x_, double y_) {
        x = x_;
        y = y_;
    }
    double Length() const { return std::sqrt(x * x + y * y); }
    // Scaled to unit length; a vector of length <= 1e-7 is returned unchanged.
    Vector2 Normalized() const;
    // Weight 1, never scaled.
    Vector3 ToHomogeneous() const;
};

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3() = default;
    constexpr Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    void Set(double x_, double y_, double z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const;
    // (y / w', z / w') with the guarded weight w' of GuardedWeight.
    Vector2 FromHomogeneous() const;
};

// A weight of magnitude <= 1e-7 becomes +1e-7 when positive, else -1e-7 (so 0 is -1e-7).
inline double GuardedWeight(double w) {
    if (std::fabs(w) > 1e-7) return w;
    return w > 0.0 ? 1e-7 : -1e-7;
}

inline Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator*(double s, Vector2 v) {
    return {s * v.x, s * v.y};
}
inline bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr double Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
// The z component of the cross product: positive when b turns counter-clockwise from a.
constexpr double Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

inline Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(double s, Vector3 v) {
    return {s * v.x, s * v.y, s * v.z};
}
inline bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline Vector2 Vector2::Normalized() const {
    const double len = Length();
    return len > 1e-7 ? (1.0 / len) * *this : *this;
}

inline Vector3 Vector2::ToHomogeneous() const {
    return {1.0, x, y};
}

inline Vector3 Vector3::Normalized() const {
    const double len = Length();
    return len > 1e-7 ? (1.0 / len) * *this : *this;
}

inline Vector2 Vector3::FromHomogeneous() const {
    const double w = GuardedWeight(x);
    return {y / w, z / w};
}

// The homogeneous point of weight w whose FromHomogeneous is `p` bit for bit wherever a
// double can give that: w times each coordinate, moved by the few units in the last place
// that the division back may need.
inline double ScaledExactly(double value, double w) {
    const double g = GuardedWeight(w);
    const double product = g * value;
    if (!std::isfinite(product) || product / g == value) return product;
    double below = product, above = product;
    for (int step = 0; step < 4; ++step) {
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        if (below / g == value) return below;
        if (above / g == value) return above;
    }
    return product;
}

inline Vector3 WithWeight(Vector2 p, double w) {
    return {w, ScaledExactly(p.x, w), ScaledExactly(p.y, w)};
}

// a * (3.141592654 / 180): pi to ten digits, as drawings have always used.
inline double DegreesToRadians(double a) {
    return a * (3.141592654 / 180.0);
}

}  // namespace lom
