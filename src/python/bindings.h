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

// A curve as stored and the model curve built from it. The record is kept beside the curve
// so that a drawing read and written again gives the same bytes, as lomtool dump and build
// do: the model keeps some values only as it uses them (an order clipped to the points).
struct CurveData {
    DrawingRecord record;
    Curve curve;
};

struct PyCurve {
    std::shared_ptr<const CurveData> data;

    const DrawingRecord& Record() const { return data->record; }
    // The model curve, kept alive by the handle even when the Python curve changes.
    std::shared_ptr<const Curve> Model() const { return {data, &data->curve}; }
    // A fresh curve from a changed record, checked exactly as the file reader checks it
    // (ValueError with its message when it fails, the curve unchanged).
    void Replace(const DrawingRecord& record);
};

using CurveRef = std::shared_ptr<PyCurve>;

// A curve that the model made (a conversion, an import): stored as the editor saves it.
CurveRef Wrap(const Curve& curve);
// A record that has passed the reader's checks, with its curve.
CurveRef WrapRecord(DrawingRecord record);
// A record checked as the reader checks a file; ValueError with the reader's message.
DrawingRecord CheckedRecord(const DrawingRecord& record);

// Pickling: the records as the file stores them, read back with the reader's checks.
py::bytes RecordBytes(const std::vector<DrawingRecord>& records);
std::vector<DrawingRecord> RecordsOfBytes(const py::bytes& bytes);

struct PyDrawing {
    std::vector<CurveRef> curves;

    // The curves' data in order, taken with the GIL held.
    std::vector<std::shared_ptr<const CurveData>> Snapshot() const;
};

// Copies of the model curves, for the routines that take a drawing as a vector of curves.
std::vector<Curve> Copies(const std::vector<std::shared_ptr<const CurveData>>& snapshot);

// lom.FileError: a drawing or another file that cannot be read or written.
[[noreturn]] void ThrowFileError(const std::string& message);

void BindCurve(py::module_& m);
// The operations that make or cut curves: knots, measures, intersections, fits, blends
// (after the two classes).
void BindOperations(py::module_& m);
void BindDrawing(py::module_& m);

}  // namespace lom::python
