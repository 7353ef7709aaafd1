// Scratch space for one evaluation. Curves of up to kInlinePoints control points are
// evaluated entirely on the stack, so drawing never allocates; larger ones fall back to
// one heap block per evaluation.
#pragma once

#include <cstddef>
#include <memory>

#include "geometry/vector.h"

namespace lom::detail {

// A homogeneous point without default initialisation, so scratch arrays cost nothing
// until written.
struct Hom {
    double w;
    double x;
    double y;
};

inline Hom ToHom(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 ToVector3(const Hom& h) {
    return {h.w, h.x, h.y};
}

// a * p + b * q, componentwise.
inline Hom Blend(double a, const Hom& p, double b, const Hom& q) {
    return {a * p.w + b * q.w, a * p.x + b * q.x, a * p.y + b * q.y};
}

constexpr int kInlinePoints = 64;

template <typename T, int Inline = kInlinePoints>
class Scratch {
  public:
    explicit Scratch(int n) {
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

  private:
    T inline_[Inline];
    std::unique_ptr<T[]> heap_;
    T* data_;
};

}  // namespace lom::detail
