// Base of every sampled plane curve: parameter range, sample count, virtual PointAt,
// and the nearness queries the editor uses for picking.
#pragma once

#include "geometry/graphicobject.h"
#include "geometry/vector.h"

namespace lom {

class ParametricCurve : public GraphicObject {
  public:
    ParametricCurve() : ParametricCurve(0.0, 1.0, 2, RgbColor(), 0.05) {}
    ParametricCurve(double t0, double t1, int samples, RgbColor c, double width)
        : GraphicObject(c, width), sampleCount(samples), tStart(t0), tEnd(t1) {}

    // The base is a circle of radius 2 about the origin; every drawn class overrides it.
    virtual Vector2 PointAt(double t) const;

    // Smallest distance from p to the sample points (100000 when none is nearer).
    double DistanceTo(Vector2 p) const;
    // The sample point at that distance, (0, 0) when none is nearer than 100000.
    Vector2 NearestPoint(Vector2 p) const;

    int sampleCount = 2;
    double tStart = 0.0;
    double tEnd = 1.0;

  private:
    void Nearest(Vector2 p, double& bestDistance, Vector2& bestPoint) const;
};

}  // namespace lom
