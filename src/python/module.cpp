// The module lom: the drawing as a list of curves, the drawing file (the same reader and
// writer as the editor's), the JSON form of lomtool dump and build, the exports and imports.
#include <pybind11/stl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "analysis/drawingcheck.h"
#include "drawingjson/drawingjson.h"
#include "drawingjson/json.h"
#include "files/boundedread.h"
#include "files/filename.h"
#include "files/quotedpath.h"
#include "interchange/dxfexport.h"
#include "interchange/import.h"
#include "io/drawinglimits.h"
#include "output/analysispicture.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/pdfwriter.h"
#include "output/svgwriter.h"
#include "python/bindings.h"
#include "python/parallel.h"

namespace lom::python {

namespace {

// Translated into lom.FileError.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Messages of the file reader name the record: for a record checked on its own that says
// nothing.
constexpr std::string_view kOwnRecord = "record 0 at byte 0: ";

}  // namespace

// FileError sits in an unnamed namespace, so other sources of the module cannot name it; they
// raise it through this function. It is declared noreturn, so callers need no return after it.
[[noreturn]] void ThrowFileError(const std::string& message) {
    throw FileError(message);
}

// Serializes the single record and parses it back, so a record built in memory passes the same
// checks as one read from a file. The parsed record is returned, not the argument; a refusal
// becomes ValueError.
DrawingRecord CheckedRecord(const DrawingRecord& record) {
    DrawingRecordsResult checked = ParseDrawingRecords(SerializeRecords({record}));
    if (!checked.ok) {
        std::string message = checked.error;
        // With the prefix gone, "record 0 at byte 0: sampleCount 1 is outside 2 to 100000" becomes
        // "sampleCount 1 is outside 2 to 100000". A message that starts in another way stays
        // whole.
        if (message.starts_with(kOwnRecord)) message.erase(0, kOwnRecord.size());
        throw py::value_error(message);
    }
    // One record was serialized and the parse succeeded, so front() exists; it is moved out
    // because the result dies here.
    return std::move(checked.value.front());
}

// Makes no check of its own: the record must already have passed a reader or CheckedRecord. The
// result is a new curve object with its own data, which holds both the record and the curve
// computed from it.
CurveRef WrapRecord(DrawingRecord record) {
    auto data = std::make_shared<CurveData>();
    // The curve is built before the record is moved on the next line; in the other order it would
    // be built from a moved-from record.
    data->curve = CurveFromRecord(record);
    data->record = std::move(record);
    auto ref = std::make_shared<PyCurve>();
    ref->data = std::move(data);
    return ref;
}

// The way in for curves that do not come from records, such as imported ones. The record goes
// through CheckedRecord, so a curve the file reader would refuse raises ValueError here, not later
// when the drawing is saved.
CurveRef Wrap(const Curve& curve) {
    // The record of a fresh copy, as SerializeDrawing makes it.
    Curve fresh;
    fresh.Assign(curve);
    return WrapRecord(CheckedRecord(RecordFromCurve(fresh)));
}

// Puts new data in place of the old instead of editing it. Snapshots taken earlier keep the old
// data, while each drawing that holds this curve object sees the new one. If the check throws, the
// assignment never happens and the curve stays as it was.
void PyCurve::Replace(const DrawingRecord& record) {
    data = WrapRecord(CheckedRecord(record))->data;
}

// The bytes object gets its own copy, so the local vector may go when the function returns.
py::bytes RecordBytes(const std::vector<DrawingRecord>& records) {
    const std::vector<std::uint8_t> bytes = SerializeRecords(records);
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The reverse of RecordBytes. The message keeps its record number and byte offset, since the data
// may hold many records and the position tells which one is wrong.
std::vector<DrawingRecord> RecordsOfBytes(const py::bytes& data) {
    // The parser gets only a pointer and a length into this string, so the string has to outlive
    // the call.
    const std::string text = data;
    DrawingRecordsResult records =
        ParseDrawingRecords({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!records.ok) throw py::value_error(records.error);
    return std::move(records.value);
}

// Copies pointers, not curves. Take it while holding the GIL; afterwards the data can be read
// without it, because PyCurve::Replace swaps the pointer and the snapshot keeps the old data alive
// even if a curve is changed or removed meanwhile.
std::vector<std::shared_ptr<const CurveData>> PyDrawing::Snapshot() const {
    std::vector<std::shared_ptr<const CurveData>> out;
    out.reserve(curves.size());
    for (const CurveRef& c : curves) out.push_back(c->data);
    return out;
}

// Copies the curves by value into one vector, the form the exporters and CheckDrawing are given.
// The copies no longer depend on the Python objects.
std::vector<Curve> Copies(const std::vector<std::shared_ptr<const CurveData>>& snapshot) {
    std::vector<Curve> out;
    out.reserve(snapshot.size());
    for (const auto& c : snapshot) out.push_back(c->curve);
    return out;
}

namespace {

using DrawingRef = std::shared_ptr<PyDrawing>;

// Each curve goes through Wrap and its check, so the first curve that is refused raises ValueError
// and no drawing is returned.
DrawingRef FromCurves(const std::vector<Curve>& curves) {
    auto d = std::make_shared<PyDrawing>();
    d->curves.reserve(curves.size());
    for (const Curve& c : curves) d->curves.push_back(Wrap(c));
    return d;
}

// Wraps without checking again: the callers pass records that the file reader or the JSON reader
// has just accepted. The records are taken by value and moved into the curves.
DrawingRef FromRecords(std::vector<DrawingRecord> records) {
    auto d = std::make_shared<PyDrawing>();
    d->curves.reserve(records.size());
    for (DrawingRecord& r : records) d->curves.push_back(WrapRecord(std::move(r)));
    return d;
}

std::string PathText(const py::object& path) {
    // str, bytes and os.PathLike, as open() takes them.
    const py::object fs = py::module_::import("os").attr("fsencode")(path);
    // fsencode returns bytes, and the cast copies them unchanged, so a file name that is not valid
    // UTF-8 survives. An object that is no path has already raised TypeError on the line before.
    std::string text = fs.cast<std::string>();
    // The system would take the name only up to the null byte: another file.
    if (text.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return text;
}

// Returns the shared curve, not a copy: a curve put into two drawings, or twice into one, is the
// same object, and a change to it shows in each place.
CurveRef CurveOf(const py::handle& item) {
    if (!py::isinstance<PyCurve>(item)) {
        throw py::type_error("a drawing holds lom.Curve objects, not " +
                             py::str(py::type::of(item).attr("__name__")).cast<std::string>());
    }
    return item.cast<CurveRef>();
}

// ReadDrawingFile's steps, keeping the records: the same checks and messages.
DrawingRef Read(const py::object& pathObject) {
    // The path is turned into text first, because that calls Python and needs the GIL, which is
    // released below while the file is read and parsed.
    const std::string path = PathText(pathObject);
    Result<std::vector<std::uint8_t>> bytes;
    DrawingRecordsResult records;
    {
        py::gil_scoped_release release;
        bytes = ReadBoundedFile(path, kDrawingFileLimit);
        // Parses only what was read completely. If reading failed, records keeps its default
        // value, so bytes.ok has to be tested before records.ok below.
        if (bytes.ok) records = ParseDrawingRecords(bytes.value);
    }
    if (!bytes.ok) ThrowFileError(bytes.error);
    // As lomtool says it: a damaged file is named before the reader's message.
    if (!records.ok) ThrowFileError(QuotedPath(path) + ": " + records.error);
    return FromRecords(std::move(records.value));
}

std::vector<DrawingRecord> Records(const PyDrawing& drawing) {
    std::vector<DrawingRecord> out;
    out.reserve(drawing.curves.size());
    for (const CurveRef& c : drawing.curves) out.push_back(c->Record());
    return out;
}

// As lomtool build writes: the records as they are, through AtomicFile, once the whole
// drawing passed the reader's checks (its limits included), so that it reads back.
void Write(const PyDrawing& drawing, const py::object& pathObject) {
    const std::string path = PathText(pathObject);
    // Copied while the GIL is held, so another Python thread can change the drawing during the
    // write without affecting what is written.
    const std::vector<DrawingRecord> records = Records(drawing);
    std::string refused;
    WriteResult written;
    {
        py::gil_scoped_release release;
        const std::vector<std::uint8_t> bytes = SerializeRecords(records);
        const DrawingRecordsResult check = ParseDrawingRecords(bytes);
        if (check.ok) {
            // Reached only when the bytes parsed back without error, so a refused drawing never
            // touches an existing file.
            written = WriteFileAtomically(path, bytes);
        } else {
            refused = check.error;
        }
    }
    // Tested before written.ok: when the drawing was refused nothing was written, and written
    // holds only its default value.
    if (!refused.empty()) ThrowFileError("cannot save " + QuotedPath(path) + ": " + refused);
    if (!written.ok) ThrowFileError(written.error);
}

// A mistake raises ValueError, not lom.FileError, because the input is a string and no file is
// involved.
DrawingRef FromJson(const std::string& text) {
    RecordsFromJsonResult records = RecordsFromJson(text);
    if (!records.ok) throw py::value_error(records.error);
    return FromRecords(std::move(records.value));
}

std::string ToJson(const PyDrawing& drawing) {
    return DumpRecordsJson(Records(drawing));
}

std::string Extension(const std::string& path) {
    return LowerExtension(path);
}

// The arguments are checked before anything is drawn or written, and the order decides the
// message: export("a.png", dpi=300) reports that PNG is not available, not that dpi is wrong. The
// path must be known before the format, and the format before dpi and comb.
void Export(const PyDrawing& drawing, const py::object& pathObject, std::optional<int> dpi,
            bool comb) {
    const std::string path = PathText(pathObject);
    const std::string ext = Extension(path);
    if (ext == ".png") {
        throw py::value_error(
            "PNG images are drawn with Qt, which the Python module does not use: export EPS, "
            "SVG, PDF or DXF, or run lomtool export");
    }
    if (ext != ".eps" && ext != ".svg" && ext != ".pdf" && ext != ".dxf") {
        throw py::value_error("cannot tell the format of " + QuotedPath(path) +
                              " (use .eps, .svg, .pdf or .dxf)");
    }
    // PNG was turned away above, so a dpi given for one of the remaining formats has no use; it is
    // refused rather than silently ignored.
    if (dpi) throw py::value_error("dpi applies to PNG output only");
    if (comb && ext == ".dxf") throw py::value_error("comb applies to pictures, not to DXF output");
    if (drawing.curves.empty()) throw py::value_error("there are no curves, nothing to export");
    const std::vector<Curve> curves = Copies(drawing.Snapshot());
    WriteResult result;
    {
        py::gil_scoped_release release;
        // DXF is written from the curves themselves; the three picture formats share one display
        // list, so they show the same content.
        if (ext == ".dxf") {
            result = WriteDxf(curves, path);
        } else {
            DisplayList list;
            AddDrawing(list, curves, CurveSamples::Streamed);
            // As lomtool export draws them: every comb within the one overlay budget.
            OverlayBudget budget;
            // The inner call runs first: AddCombs puts the combs into the list, and its result is
            // what the scale label is made from.
            if (comb) AddCombScaleLabel(list, AddCombs(list, curves, CombSettings{}, budget));
            if (ext == ".eps") {
                EpsWriter writer;
                result = writer.WriteDisplayList(list, path);
            } else if (ext == ".pdf") {
                result = WritePdf(list, path);
            } else {
                result = WriteSvg(list, path, SvgWindow(), {}, {}, curves);
            }
        }
    }
    if (!result.ok) ThrowFileError(result.error);
}

// Shared by Drawing.import_file and the module's import_file. It returns the whole result, so that
// each can decide what to do with the text about skipped content.
ImportResult Import(const py::object& pathObject) {
    const std::string path = PathText(pathObject);
    ImportResult imported;
    {
        py::gil_scoped_release release;
        imported = ImportFile(path);
    }
    if (!imported.ok) ThrowFileError(imported.error);
    return imported;
}

// Import raises before the loop starts, so a file that cannot be read leaves the drawing
// unchanged. New curves go after the existing ones, in the order of the import.
std::string ImportInto(PyDrawing& drawing, const py::object& path) {
    ImportResult imported = Import(path);
    for (const Curve& c : imported.curves) drawing.curves.push_back(Wrap(c));
    return imported.skipped;
}

// Works in two passes: the polylines are fetched without the GIL, then the arrays are made with
// it, because creating Python objects needs it. The snapshot keeps the curves alive in between.
py::list SampleAll(const PyDrawing& drawing) {
    const std::vector<std::shared_ptr<const CurveData>> curves = drawing.Snapshot();
    std::vector<std::shared_ptr<const SampledPolyline>> samples;
    {
        py::gil_scoped_release release;
        for (const auto& c : curves) samples.push_back(c->curve.Samples());
    }
    py::list out;
    for (const auto& s : samples) {
        // The array is stored row by row, so writing x and y in turn fills it: 3 points give shape
        // (3, 2) and the six values x0, y0, x1, y1, x2, y2.
        py::array_t<double> a({static_cast<py::ssize_t>(s->points.size()), py::ssize_t{2}});
        double* d = a.mutable_data();
        for (const Vector2& p : s->points) {
            *d++ = p.x;
            *d++ = p.y;
        }
        out.append(a);
    }
    return out;
}

// None stands for a missing value, so a number left in the field of an unpaired curve never
// reaches Python as if it were a result.
py::object OptionalNumber(bool given, double value) {
    return given ? py::object(py::float_(value)) : py::none();
}

// The report of lomtool check --json, as a dict with the same keys.
py::dict Check(const PyDrawing& student, const PyDrawing& reference, double tolerance) {
    // Written as a negation so that NaN is refused too: NaN > 0 is false. Infinity passes the
    // first test and is caught by isfinite.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        throw py::value_error("tolerance must be a distance in cm above 0");
    // Both drawings are copied before the GIL is released, so the comparison works on fixed curves
    // even if another thread edits the drawings.
    const std::vector<Curve> s = Copies(student.Snapshot());
    const std::vector<Curve> r = Copies(reference.Snapshot());
    DrawingCheck check;
    {
        py::gil_scoped_release release;
        check = CheckDrawing(s, r, tolerance);
    }
    py::list pairs;
    for (const CurvePairing& p : check.pairings) {
        py::dict pair;
        pair["reference"] = p.reference;
        // Without a partner, student, distance and t are None together; the keys are still
        // present, so a caller can read them without testing for them first.
        pair["student"] = p.student ? py::object(py::int_(*p.student)) : py::none();
        pair["distance"] = OptionalNumber(p.student.has_value(), p.distance);
        pair["t"] = OptionalNumber(p.student.has_value(), p.referenceT);
        pair["within"] = p.within;
        pair["sameKindAndOrder"] = p.sameBuild;
        py::list differences;
        for (const CurveDifference& d : p.differences) {
            py::dict difference;
            difference["field"] = d.field;
            difference["student"] = d.student;
            difference["reference"] = d.reference;
            differences.append(difference);
        }
        pair["differences"] = differences;
        pairs.append(pair);
    }
    py::dict out;
    out["tolerance"] = check.tolerance;
    out["passed"] = check.passed;
    out["pairs"] = pairs;
    out["extra"] = py::cast(check.extraStudentCurves);
    return out;
}

// A list index: negative from the end; IndexError outside.
std::size_t Index(const PyDrawing& d, py::ssize_t i, bool forInsert = false) {
    const auto n = static_cast<py::ssize_t>(d.curves.size());
    // Inserting clamps as Python's list.insert does and never raises. With 3 curves, -1 gives 2,
    // 10 gives 3 (the end), and -10 becomes -7 and then 0.
    if (forInsert)
        return static_cast<std::size_t>(std::clamp(i < 0 ? i + n : i, py::ssize_t{0}, n));
    if (i < 0) i += n;
    // With 3 curves, -1 has become 2 and is accepted; 3 and -4 (now -1) raise IndexError. In an
    // empty drawing no index passes.
    if (i < 0 || i >= n) throw py::index_error("curve index out of range");
    return static_cast<std::size_t>(i);
}

std::string DrawingRepr(const PyDrawing& d) {
    return "<lom.Drawing of " + std::to_string(d.curves.size()) +
           (d.curves.size() == 1 ? " curve>" : " curves>");
}

}  // namespace

void BindDrawing(py::module_& m) {
    // The holder type is shared_ptr, matching the DrawingRef that the functions here return, so
    // Python and C++ share ownership of a drawing.
    py::class_<PyDrawing, DrawingRef> cls(m, "Drawing",
                                          R"(A drawing: a list of lom.Curve in drawing order.

It behaves as a list: len(d), d[i] (the curve itself, not a copy), d[i] = curve, del d[i],
iteration, append, insert, extend, pop and clear.)");
    // The default list is created once, when the module loads, and shared by later calls; that
    // does no harm because it is only iterated. An item that is not a curve raises TypeError from
    // CurveOf.
    cls.def(py::init([](const py::iterable& curves) {
                auto d = std::make_shared<PyDrawing>();
                for (const py::handle c : curves) d->curves.push_back(CurveOf(c));
                return d;
            }),
            py::arg("curves") = py::list(), "A drawing of the given curves.");
    // lom.write([c1, c2], path), lom.check(curves, reference): a list serves as a drawing.
    py::implicitly_convertible<py::list, PyDrawing>();
    cls.def("__len__", [](const PyDrawing& d) { return d.curves.size(); });
    cls.def("__getitem__", [](const PyDrawing& d, py::ssize_t i) { return d.curves[Index(d, i)]; });
    cls.def("__getitem__", [](const PyDrawing& d, const py::slice& s) {
        std::size_t start = 0, stop = 0, step = 0, count = 0;
        // compute returns false with a Python error already set, for example for a step of 0;
        // error_already_set passes that error on.
        if (!s.compute(d.curves.size(), &start, &stop, &step, &count))
            throw py::error_already_set();
        auto out = std::make_shared<PyDrawing>();
        // A negative step arrives as a huge unsigned number, and the sum wraps round to the right
        // index. For d[::-1] on 3 curves, start is 2, count is 3 and the indices are 2, 1, 0. The
        // new drawing shares the curve objects with the old one.
        for (std::size_t i = 0; i < count; ++i) out->curves.push_back(d.curves[start + i * step]);
        return out;
    });
    cls.def("__setitem__",
            [](PyDrawing& d, py::ssize_t i, CurveRef c) { d.curves[Index(d, i)] = std::move(c); });
    cls.def("__delitem__", [](PyDrawing& d, py::ssize_t i) {
        d.curves.erase(d.curves.begin() + static_cast<std::ptrdiff_t>(Index(d, i)));
    });
    // The cast builds a new Python list of the same curve objects, and the iterator runs over that
    // list. Appending or deleting during a loop therefore does not disturb it, and curves added
    // meanwhile are not visited.
    cls.def("__iter__", [](const PyDrawing& d) { return py::iter(py::cast(d.curves)); });
    cls.def("__repr__", &DrawingRepr);
    // The pickled state is the serialized records, and loading runs the reader's checks on it.
    // Sharing is not kept: a curve that appears twice in the drawing comes back as two separate
    // curves.
    cls.def(py::pickle([](const PyDrawing& d) { return RecordBytes(Records(d)); },
                       [](const py::bytes& b) { return FromRecords(RecordsOfBytes(b)); }));
    cls.def(
        "append", [](PyDrawing& d, CurveRef c) { d.curves.push_back(std::move(c)); },
        py::arg("curve"), "Adds a curve at the end.");
    cls.def(
        "insert",
        [](PyDrawing& d, py::ssize_t i, CurveRef c) {
            d.curves.insert(d.curves.begin() + static_cast<std::ptrdiff_t>(Index(d, i, true)),
                            std::move(c));
        },
        py::arg("index"), py::arg("curve"), "Inserts a curve before index.");
    cls.def(
        "extend",
        [](PyDrawing& d, const py::iterable& curves) {
            // Collected first and inserted afterwards: a wrong item halfway raises TypeError with
            // the drawing unchanged, and the iterable may be the drawing itself.
            std::vector<CurveRef> add;
            for (const py::handle c : curves) add.push_back(CurveOf(c));
            d.curves.insert(d.curves.end(), add.begin(), add.end());
        },
        py::arg("curves"), "Adds the curves at the end.");
    cls.def(
        "pop",
        [](PyDrawing& d, py::ssize_t i) {
            // The index is resolved once, while the size is still the old one. On an empty drawing
            // the default -1 raises IndexError.
            const std::size_t at = Index(d, i);
            // This reference keeps the curve alive when erase drops the one in the drawing.
            CurveRef c = d.curves[at];
            d.curves.erase(d.curves.begin() + static_cast<std::ptrdiff_t>(at));
            return c;
        },
        py::arg("index") = -1, "Removes the curve at index (the last by default) and returns it.");
    cls.def(
        "clear", [](PyDrawing& d) { d.curves.clear(); }, "Removes every curve.");
    cls.def("to_json", &ToJson,
            "Every stored field of every curve as JSON, as lomtool dump prints it; "
            "lom.from_json reads it back.");
    cls.def("samples", &SampleAll,
            "The drawn polyline of every curve, a list of (m, 2) arrays (see Curve.samples).");
    cls.def("export", &Export, py::arg("path"), py::arg("dpi") = py::none(),
            py::arg("comb") = false,
            R"(Writes the drawing as lomtool export does, by the ending of path.

.eps and .svg: the sheet (30 cm by 21 cm about the origin) at true size; .pdf: an A4
landscape page at true size; each with every curve's curvature comb when comb is True;
.dxf: the curves as exact splines. PNG images need Qt, which this module does not use:
they raise ValueError (lomtool export writes them). The file appears only when complete;
lom.FileError when it cannot be written.)");
    cls.def("import_file", &ImportInto, py::arg("path"),
            R"(Adds the curves of an SVG or DXF file (told by its extension), as the editor's
File > Import does. Returns what could not become curves, in one line ("" when everything
came in); lom.FileError for a file that cannot be read.)");

    m.def("read", &Read, py::arg("path"),
          R"(The drawing in a .lom file, checked as the editor checks a file it opens.

A damaged file raises lom.FileError with lomtool's message, for example
"bad.lom": record 1 at byte 143: sampleCount 1 is outside 2 to 100000.)");
    m.def("write", &Write, py::arg("drawing"), py::arg("path"),
          R"(Writes the drawing as the editor saves it: the file appears only when complete,
and on failure an existing file stays as it was (lom.FileError says why).)");
    m.def("from_json", &FromJson, py::arg("text"),
          R"(A drawing from the JSON form of lomtool build (see docs/lomtool.md), checked as
build checks it; ValueError with the line and column of a mistake.)");
    // Only the curves are returned; the text about what was skipped is dropped.
    // Drawing.import_file returns that text.
    m.def(
        "import_file", [](const py::object& path) { return FromCurves(Import(path).curves); },
        py::arg("path"),
        "A new drawing of the curves of an SVG or DXF file (see Drawing.import_file).");
    m.def("check", &Check, py::arg("student"), py::arg("reference"),
          py::arg("tolerance") = kDefaultCheckTolerance,
          R"(A student's drawing against a reference drawing, as lomtool check does it.

Every reference curve is paired with the nearest student curve (Hausdorff distance in cm,
nearest pairs first, each student curve used once). The result is the dict of lomtool
check --json: tolerance, passed (every reference curve has a partner within the tolerance of
the same kind and order), pairs (per reference curve: reference, student (None when none is
left), distance, t (the reference parameter where it is reached), within, sameKindAndOrder,
differences [{field, student, reference}]) and extra (student curves paired with none).)");
    m.def(
        "set_threads",
        [](int threads) {
            // Read before the setting changes, so that a caller can pass the returned number back
            // later.
            const int previous = LoopThreads();
            SetLoopThreads(threads);
            return previous;
        },
        py::arg("threads"),
        R"(How many threads the evaluation of long parameter arrays may use (point_at,
derivatives, curvature, basis); 0 restores the default, the processor count but at most 8.
Returns the number before the call.)");
}

}  // namespace lom::python

namespace py = pybind11;

PYBIND11_MODULE(lom, m) {
    m.doc() = R"(Plane free-form curves: the curve model, the analysis and the drawing files of lom.

    d = lom.read("drawing.lom")          # a Drawing: a list of Curve
    c = lom.BSpline([[0, 0], [1, 2], [3, 2], [4, 0]])
    c.point_at(numpy.linspace(*c.range, 5))   # (5, 2) float64
    d.append(c); lom.write(d, "out.lom")

Kinds: Interpolation, Bezier, BSpline, Roeschel, Taylor, Hermite, HermiteRoeschel.
Bad arguments raise ValueError (or TypeError) with lom's own message; files that cannot be
read or written raise lom.FileError.)";
    // Derived from OSError, so Python code that catches OSError for file trouble catches this too.
    // The registration also translates a FileError thrown in C++ by any bound function.
    py::register_exception<lom::python::FileError>(m, "FileError", PyExc_OSError);
    m.attr("FileError").attr("__doc__") =
        "A file that cannot be read or written: its message is lomtool's, one line naming the "
        "file and what is wrong.";
    // Curves are bound before drawings because Drawing's methods take and return them: pybind11
    // writes signatures as functions are defined, and a type not yet registered would appear there
    // under its C++ name.
    lom::python::BindCurve(m);
    lom::python::BindDrawing(m);
    lom::python::BindOperations(m);
}
