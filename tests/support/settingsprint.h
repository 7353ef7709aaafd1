// Kinds, shapes and parametrizations in test messages, as the numbers a file stores.
#pragma once

#include <ostream>

#include "curves/curvesettings.h"

namespace lom {

inline std::ostream& operator<<(std::ostream& out, CurveKind kind) {
    return out << static_cast<int>(kind);
}

inline std::ostream& operator<<(std::ostream& out, CurveShape shape) {
    return out << static_cast<int>(shape);
}

inline std::ostream& operator<<(std::ostream& out, Parametrization parametrization) {
    return out << static_cast<int>(parametrization);
}

}  // namespace lom
