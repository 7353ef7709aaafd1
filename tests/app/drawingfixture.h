// Drawings written to a scratch folder for the shell's tests.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "curves/curve.h"
#include "io/drawingfile.h"

namespace lom::test {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// A Bezier curve through two points: a straight segment, black, 0.05 cm wide.
inline Curve StraightBezier(Vector2 from, Vector2 to, bool showPolygon) {
    PointList3 points(2, RgbColor(), 0.025);
    points.At(0) = from.ToHomogeneous();
    points.At(1) = to.ToHomogeneous();
    return Curve(points,
                 CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, showPolygon, RgbColor(), 0.05});
}

// Writes `curves` to `name` in `dir`; the full path.
inline QString WriteDrawing(const QTemporaryDir& dir, const QString& name,
                            const std::vector<Curve>& curves) {
    const QString path = dir.filePath(name);
    const WriteResult written =
        WriteDrawingFile(QDir::toNativeSeparators(path).toStdString(), curves);
    return written.ok ? path : QString();
}

}  // namespace lom::test
