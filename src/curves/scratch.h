// Scratch space for one evaluation. Curves of up to kInlinePoints control points are
// evaluated entirely on the stack, so drawing never allocates; larger ones fall back to
// one heap block per evaluation.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "geometry/vector.h"

// The evaluation kernels are shared by PointAt and the Evaluate* functions; inlined, their
// result stays in registers instead of going through memory.
#if defined(__GNUC__)
#define LOM_INLINE [[gnu::always_inline]] inline
#else
#define LOM_INLINE inline
#endif

namespace lom::detail {

// (x, y) of a homogeneous point as one pair, so that both coordinates are blended by one
// instruction on the same terms as the weight.
#if defined(__GNUC__)
using Pair = double __attribute__((vector_size(16)));
inline Pair MakePair(double x, double y) {
    return Pair{x, y};
}
inline double First(Pair p) {
    return p[0];
}
inline double Second(Pair p) {
    return p[1];
}
#else
struct Pair {
    double v[2];
};
inline Pair MakePair(double x, double y) {
    return Pair{{x, y}};
}
inline Pair operator*(double a, Pair p) {
    return {{a * p.v[0], a * p.v[1]}};
}
inline Pair operator+(Pair p, Pair q) {
    return {{p.v[0] + q.v[0], p.v[1] + q.v[1]}};
}
inline Pair operator/(Pair p, double w) {
    return {{p.v[0] / w, p.v[1] / w}};
}
inline double First(Pair p) {
    return p.v[0];
}
inline double Second(Pair p) {
    return p.v[1];
}
#endif

// A homogeneous point in scratch space. The pair (x, y) and the weight are always read and
// written whole and at the same places, so a value just stored is read straight back from
// the store buffer; with three packed doubles the compiler reads the end of one point and
// the start of the next with one load, which stalls every blend. No default initialisation:
// scratch arrays cost nothing until written.
struct Hom {
    Pair xy;
    double w;
};

inline Hom ToHom(const Vector3& v) {
    return {MakePair(v.y, v.z), v.x};
}
inline Vector3 ToVector3(const Hom& h) {
    return {h.w, First(h.xy), Second(h.xy)};
}
// FromHomogeneous of the point, without a round trip through a Vector3 in memory.
inline Vector2 Project(const Hom& h) {
    const Pair p = h.xy / GuardedWeight(h.w);
    return {First(p), Second(p)};
}

// a * p + b * q, componentwise.
inline Hom Blend(double a, const Hom& p, double b, const Hom& q) {
    return {a * p.xy + b * q.xy, a * p.w + b * q.w};
}

constexpr int kInlinePoints = 64;

template <typename T, int Inline = kInlinePoints>
class Scratch {
  public:
    explicit Scratch(int n) : size_(static_cast<std::size_t>(n < 0 ? 0 : n)) {
        if (n > Inline) {
            heap_ = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(n));
            data_ = heap_.get();
        } else {
            data_ = inline_;
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return data_; }
    T& operator[](int i) { return data_[i]; }
    std::span<T> Span() { return {data_, size_}; }

  private:
    T inline_[Inline];
    std::unique_ptr<T[]> heap_;
    T* data_;
    std::size_t size_;
};

}  // namespace lom::detail
