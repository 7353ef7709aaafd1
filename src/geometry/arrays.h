// Plain owned arrays of doubles and of 32-bit ints. `count` always equals data.size()
// (a negative count holds nothing).
#pragma once

#include <cstdint>
#include <vector>

namespace lom {

template <typename T>
class PlainArray {
  public:
    PlainArray() = default;
    explicit PlainArray(int n) { Resize(n); }

    // The old contents are not kept; new elements are zero.
    void Resize(int n) {
        count = n > 0 ? n : 0;
        data.assign(static_cast<std::size_t>(count), T());
    }
    void Release() {
        data.clear();
        data.shrink_to_fit();
        count = 0;
    }
    T& At(int i) { return data[static_cast<std::size_t>(i)]; }
    const T& At(int i) const { return data[static_cast<std::size_t>(i)]; }
    void Assign(const PlainArray& other) {
        if (&other != this) *this = other;
    }

    std::vector<T> data;
    int count = 0;
};

using DoubleArray = PlainArray<double>;
using IntArray = PlainArray<std::int32_t>;

}  // namespace lom
