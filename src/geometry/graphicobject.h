// The root of everything that is drawn: a colour and a line width in world units.
#pragma once

#include "geometry/rgbcolor.h"

namespace lom {

class GraphicObject {
  public:
    GraphicObject() = default;
    GraphicObject(RgbColor c, double width) : color(c), lineWidth(width) {}
    virtual ~GraphicObject() = default;
    GraphicObject(const GraphicObject&) = default;
    GraphicObject& operator=(const GraphicObject&) = default;
    GraphicObject(GraphicObject&&) = default;
    GraphicObject& operator=(GraphicObject&&) = default;

    RgbColor color{};
    double lineWidth = 0.035;
};

}  // namespace lom
