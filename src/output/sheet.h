// The fixed sheet every surface and file shows, and the units it is measured in. World
// coordinates are centimetres, y upward; logical coordinates are hundredths of a
// millimetre.
#pragma once

namespace lom {

inline constexpr double kLogicalPerCm = 1000.0;
inline constexpr double kCmPerLogical = 0.001;
inline constexpr double kPointsPerCm = 72.0 / 2.54;

// Where world (0, 0) lies on every surface: 145 mm right of and 99 mm below its top-left
// corner, in logical units.
inline constexpr int kOriginLogicalX = 14500;
inline constexpr int kOriginLogicalY = 9900;

// The part of the world the EPS and SVG files show: 30 cm x 21 cm about the origin.
struct SheetWindow {
    double xMin = -15.0;
    double xMax = 15.0;
    double yMin = -10.5;
    double yMax = 10.5;
};

inline constexpr SheetWindow kSheet{};

}  // namespace lom
