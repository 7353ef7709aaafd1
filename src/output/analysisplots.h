// The data behind the editor's plots of one curve: curvature against the parameter or the
// arc length, the blending functions of the control points, and the parameters worth
// marking on a parameter axis. Plain tables; the widgets only scale and draw them.
#pragma once

#include <optional>
#include <vector>

#include "curves/curve.h"
#include "geometry/parametriccurve.h"

namespace lom {

// Parameters where the curve changes its polynomial piece (knots inside the range, for
// kinds 3, 4 and 7) and those that belong to the data (the nodes of the interpolating
// kinds 1, 4, 6 and 7, the expansion point of kind 5), each sorted, inside [tStart, tEnd].
struct ParameterMarks {
    std::vector<double> knots;
    std::vector<double> nodes;
};

ParameterMarks ParameterMarksOf(const Curve& curve);

struct CurvatureSample {
    double t = 0.0;
    double arc = 0.0;                 // arc length from tStart
    std::optional<double> curvature;  // empty where the curve is degenerate
};

struct CurvaturePlot {
    std::vector<CurvatureSample> samples;  // t from tStart to tEnd (either way) in even steps
    double length = 0.0;                   // the whole arc length
    double minimum = 0.0;                  // of the defined curvatures (0 when none is)
    double maximum = 0.0;
    ParameterMarks marks;
};

// `samples` (at least 2) even parameter steps over the range.
CurvaturePlot CurvaturePlotOf(const Curve& curve, int samples);

// The parameter at arc length `arc` from tStart, by linear interpolation between the
// plot's samples (clamped to the range; a range may run downwards).
double ParameterAtArc(const CurvaturePlot& plot, double arc);
// The arc length at parameter t, the same way.
double ArcAtParameter(const CurvaturePlot& plot, double t);

struct BasisPlot {
    std::vector<double> t;  // even steps over the range
    // values[i][j]: the blending function of control point i at t[j].
    std::vector<std::vector<double>> values;
    double minimum = 0.0;  // over all values, and never above 0
    double maximum = 1.0;  // and never below 1
};

BasisPlot BasisPlotOf(const Curve& curve, int samples);

}  // namespace lom
