// The pieces of the Python module that its files share: the curve as Python holds it, the
// drawing, and the exceptions.
//
// A Python curve holds an immutable snapshot of a model curve. A change through a property
// builds a fresh curve and swaps the snapshot, so an evaluation that runs without the GIL in
// another thread keeps the curve it started with, whole.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "io/drawingfile.h"

namespace lom::python {

namespace py = pybind11;

struct PyCurve {
    std::shared_ptr<const Curve> curve;

    // The curve as stored, and a fresh curve from such a record; the record is checked
    // exactly as the file reader checks it (ValueError with its message when it fails).
    DrawingRecord Record() const;
    void Replace(const DrawingRecord& record);
};

using CurveRef = std::shared_ptr<PyCurve>;

// A curve the module owns from now on.
CurveRef Wrap(Curve curve);
// The curve of a checked record; ValueError with the reader's message when the record would
// not read back.
Curve CheckedCurve(const DrawingRecord& record);

struct PyDrawing {
    std::vector<CurveRef> curves;

    // Snapshots of the curves in order, taken with the GIL held.
    std::vector<std::shared_ptr<const Curve>> Snapshot() const;
};

// Copies of the snapshots, for the routines that take a drawing as a vector of curves.
std::vector<Curve> Copies(const std::vector<std::shared_ptr<const Curve>>& snapshot);

// lom.FileError: a drawing or another file that cannot be read or written.
[[noreturn]] void ThrowFileError(const std::string& message);

void BindCurve(py::module_& m);
void BindDrawing(py::module_& m);

}  // namespace lom::python
