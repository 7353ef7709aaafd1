/*
 * Runs the geometry tools on the drawing's curves: measuring, dividing, splitting at marks,
 * offsetting, intersecting and trimming. The analysis functions do the calculations; the methods
 * here choose the curve, pass on the user's values and turn the results into status text, overlay
 * markers or a DrawingEdit. A started measurement, the division marks and the found points are
 * each stored with the drawing's revision and count only while it is unchanged, since their slots
 * and parameters may not fit a changed drawing. SplitAtMarks therefore needs a DivideSelected with
 * no change in between.
 */
#include "view/geometrymode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/measure.h"
#include "analysis/nearest.h"
#include "text/number.h"

namespace lom {

namespace {

const RgbColor kMeasureColor(0, 150, 0);
const RgbColor kIntersectionColor(200, 0, 200);
const RgbColor kTickColor(0, 0, 200);
const char* const kSelectFirst = "Select a curve first: click on it.";

// The unit normal of the curve at t, from the drawn curve's points on either side (the
// tick's direction only).
Vector2 NormalAt(const Curve& c, double t) {
    // The range may run backwards, so its ends are sorted first. The two points are clamped to it,
    // which makes the difference one-sided at an end: for 0 to 2 the step is 0.000002, and at t =
    // 0 the points lie at 0 and 0.000002.
    const double lo = std::min(c.tStart, c.tEnd), hi = std::max(c.tStart, c.tEnd);
    const double h = 1e-6 * std::max(hi - lo, 1e-300);
    const Vector2 d = c.PointAt(std::min(t + h, hi)) - c.PointAt(std::max(t - h, lo));
    const double n = std::hypot(d.x, d.y);
    // The negated test catches coinciding points and a NaN alike; the tick then stands upright.
    if (!(n > 0.0)) return {0.0, 1.0};
    // The direction is turned a quarter to the left and scaled to length one: (3, 4) gives (-0.8,
    // 0.6).
    return {-d.y / n, d.x / n};
}

std::string Cm(double value) {
    return SignificantText(value, 10) + " cm";
}

}  // namespace

// An end point is set only when there is a start, so testing the start is enough, and no redraw is
// asked for when nothing was measured.
void GeometryTools::ResetMeasure() {
    if (!measureFrom_) return;
    measureFrom_.reset();
    measureTo_.reset();
    core_.OverlayChanged();
}

// Works as a click sequence: the first click stores a start, the second measures to it, and a
// third begins anew. A start from an earlier revision is dropped, and the click then counts as a
// first one.
void GeometryTools::MeasureAt(Vector2 w) {
    if (measureFrom_ && measureTo_) ResetMeasure();
    if (measureFrom_ && measureFrom_->revision != core_.drawing.Revision()) ResetMeasure();
    const std::vector<Curve>& curves = core_.Curves();
    if (!measureFrom_) {
        const std::vector<int> near = core_.CurvesNear(w);
        if (near.empty()) {
            core_.statusMessage = "No curve here: click on a curve.";
            return;
        }
        const Curve& c = curves[static_cast<std::size_t>(near.front())];
        const std::optional<NearestPoint> at = NearestCurvePoint(c, w);
        if (!at) return;
        // The slot is stored, not a pointer to the curve; the revision beside it tells later
        // whether the slot still means the same curve.
        measureFrom_ = MeasureStart{near.front(), at->t, at->point, core_.drawing.Revision()};
        core_.statusMessage = "From t = " + SignificantText(at->t, 10) +
                              ": click a second point on the curve, or Enter for all of it.";
        core_.OverlayChanged();
        return;
    }
    const Curve& c = curves[static_cast<std::size_t>(measureFrom_->curve)];
    const std::optional<NearestPoint> at = NearestCurvePoint(c, w);
    // Only the curve of the first click is searched, even where others cross it. After a miss the
    // start stays, so the user can click again.
    if (!at || at->distance > core_.PickRadius()) {
        core_.statusMessage = "Click on the same curve.";
        return;
    }
    const Result<Measurement> m = Measure(c, measureFrom_->t, at->t);
    if (!m) {
        core_.statusMessage = m.error;
        return;
    }
    measureTo_ = at->point;
    core_.statusMessage = "Length " + Cm(m.value.length) + ", chord " + Cm(m.value.chord) + ", t " +
                          SignificantText(m.value.from, 10) + " to " +
                          SignificantText(m.value.to, 10);
    core_.OverlayChanged();
}

bool GeometryTools::MeasureWhole() {
    // False means that no started measurement was waiting for its end. A Measure that fails still
    // returns true, because the request was taken up and answered in the status bar.
    if (!measureFrom_ || measureTo_ || measureFrom_->revision != core_.drawing.Revision())
        return false;
    const Curve& c = core_.Curves()[static_cast<std::size_t>(measureFrom_->curve)];
    const Result<Measurement> m = Measure(c, c.tStart, c.tEnd);
    if (!m) {
        core_.statusMessage = m.error;
        return true;
    }
    measureTo_ = c.PointAt(c.tEnd);
    // The start marker moves from the clicked point to the curve's start, so that both markers
    // bound the length shown.
    measureFrom_->point = c.PointAt(c.tStart);
    core_.statusMessage = "Length of the curve " + Cm(m.value.length) + ", chord " +
                          Cm(m.value.chord) + ", t " + SignificantText(m.value.from, 10) + " to " +
                          SignificantText(m.value.to, 10);
    core_.OverlayChanged();
    return true;
}

void GeometryTools::DivideSelected() {
    const Curve* c = core_.SelectedCurve();
    if (!c) {
        core_.statusMessage = kSelectFirst;
        return;
    }
    const std::optional<DivideDialogValues> chosen = core_.host.RunDivideDialog(divideChoice_);
    if (!chosen) return;
    const Result<Division> made =
        chosen->byCount ? DivideByCount(*c, chosen->count) : DivideByLength(*c, chosen->step);
    if (!made) {
        core_.host.ShowMessage(made.error);
        return;
    }
    // Kept only after a successful division, so the dialog does not come up next time with values
    // that were refused.
    divideChoice_ = *chosen;
    const std::vector<DivisionMark>& marks = made.value.marks;
    // Each piece lies between two neighbouring marks: five marks bound four pieces. The list must
    // not be empty, as the subtraction is unsigned.
    const std::size_t pieces = marks.size() - 1;
    std::string text = std::to_string(pieces) + (pieces == 1 ? " piece" : " pieces");
    if (chosen->byCount) {
        text += " of " + Cm(made.value.length / static_cast<double>(pieces));
    } else if (pieces >= 1) {
        // The last piece may be shorter than the step, so it is taken from the marks: with s at 0,
        // 3, 6, 9 and 10 it is 1.
        const double rest = marks[pieces].s - marks[pieces - 1].s;
        text += " of " + Cm(chosen->step) + ", the last " + Cm(rest);
    }
    core_.statusMessage = text + "; length " + Cm(made.value.length) + ".";
    divided_ = Divided{core_.selection.selected, made.value, core_.drawing.Revision()};
    core_.PictureChanged();
    core_.OverlayChanged();
}

// Null covers both no division so far and a drawing changed since. Callers may index the curves
// with divided_->curve only after a non-null answer.
const Division* GeometryTools::Marks() const {
    if (!divided_ || divided_->revision != core_.drawing.Revision()) return nullptr;
    return &divided_->division;
}

void GeometryTools::SplitAtMarks() {
    const Division* division = Marks();
    if (!division) {
        core_.statusMessage = "Divide a curve first: Curve > Divide...";
        return;
    }
    // The slot comes from the division, not from the selection, which may have moved to another
    // curve in the meantime.
    const int index = divided_->curve;
    std::vector<double> cuts;
    for (const DivisionMark& m : division->marks) cuts.push_back(m.t);
    Result<std::vector<Curve>> pieces =
        CutAtParameters(core_.Curves()[static_cast<std::size_t>(index)], std::move(cuts));
    // A success without pieces is refused too, because the edit below takes the front of the list.
    if (!pieces || pieces.value.empty()) {
        core_.host.ShowMessage(pieces ? "The marks cut nothing." : pieces.error);
        return;
    }
    DrawingEdit edit("Split at the marks");
    edit.RefusedAs("Nothing was split");
    edit.Replace(index, std::move(pieces.value.front()));
    for (std::size_t k = 1; k < pieces.value.size(); ++k)
        edit.Insert(index + static_cast<int>(k), std::move(pieces.value[k]));
    // A successful edit raises the revision, so Marks returns null afterwards and the same marks
    // cannot be cut twice.
    const Result<> done = core_.Apply(std::move(edit));
    if (!done) core_.host.ShowMessage(done.error);
}

void GeometryTools::OffsetSelected() {
    const Curve* c = core_.SelectedCurve();
    if (!c) {
        core_.statusMessage = kSelectFirst;
        return;
    }
    const std::optional<OffsetDialogValues> chosen = core_.host.RunOffsetDialog(offsetChoice_);
    if (!chosen) return;
    OffsetOptions options;
    options.distance = chosen->distance;
    options.tolerance = chosen->tolerance;
    options.side = chosen->side;
    const Result<OffsetResult> made = OffsetCurve(*c, options);
    if (!made) {
        core_.host.ShowMessage(made.error);
        return;
    }
    // Remembered once the offset could be computed, even if the drawing's limits then refuse the
    // edit.
    offsetChoice_ = *chosen;
    DrawingEdit edit("Offset");
    edit.RefusedAs("No offset was added");
    // The offsets go behind all curves and the source stays in its slot: with five curves, two
    // offsets take slots 5 and 6. They are built from `*c` before Apply, which may leave that
    // pointer invalid.
    const int end = static_cast<int>(core_.Curves().size());
    for (std::size_t k = 0; k < made.value.curves.size(); ++k)
        edit.Insert(end + static_cast<int>(k), OffsetSplineCurve(made.value.curves[k], *c));
    const std::size_t n = made.value.curves.size();
    const double deviation = made.value.maxDeviation;
    const Result<> done = core_.Apply(std::move(edit));
    if (!done) {
        core_.host.ShowMessage(done.error);
        return;
    }
    core_.statusMessage = std::to_string(n) + (n == 1 ? " offset curve" : " offset curves") +
                          " added; largest deviation " + SignificantText(deviation, 3) + " cm.";
}

void GeometryTools::FindIntersections() {
    const std::vector<Curve>& curves = core_.Curves();
    const int selected = core_.selection.selected;
    std::optional<int> curve;
    // Without a valid selection `curve` stays empty, and the search covers the intersections of
    // all curves.
    if (selected >= 0 && selected < static_cast<int>(curves.size())) curve = selected;
    const Result<Intersections> found = IntersectDrawing(curves, curve, std::nullopt);
    if (!found) {
        // Points of an earlier search are dropped, so that their markers do not pass for the
        // result of the failed one.
        found_.reset();
        core_.host.ShowMessage(found.error);
        core_.OverlayChanged();
        return;
    }
    // Only the points are kept for drawing; overlaps appear just as a number in the status text.
    found_ = Found{found.value.points, core_.drawing.Revision()};
    const std::size_t n = found.value.points.size();
    std::string text = n == 1 ? "1 intersection" : std::to_string(n) + " intersections";
    if (const std::size_t o = found.value.overlaps.size(); o > 0)
        text += o == 1 ? ", 1 overlap" : ", " + std::to_string(o) + " overlaps";
    core_.statusMessage = text + (curve ? " of the selected curve." : " of the curves.");
    core_.PictureChanged();
    core_.OverlayChanged();
}

void GeometryTools::TrimAt(Vector2 w) {
    const std::vector<int> near = core_.CurvesNear(w);
    if (near.empty()) {
        core_.statusMessage = "No curve here: click on the piece to delete.";
        return;
    }
    const int index = near.front();
    const std::optional<NearestPoint> at =
        NearestCurvePoint(core_.Curves()[static_cast<std::size_t>(index)], w);
    if (!at) return;
    Result<std::vector<Curve>> kept = Trim(core_.Curves(), index, at->t);
    if (!kept) {
        core_.host.ShowMessage(kept.error);
        return;
    }
    DrawingEdit edit("Trim");
    edit.RefusedAs("Nothing was trimmed");
    // An empty list is a success in which nothing of the curve remains, so its slot is removed.
    // Otherwise the first rest takes the slot and further ones follow directly behind it.
    if (kept.value.empty()) {
        edit.Remove(index);
    } else {
        edit.Replace(index, std::move(kept.value.front()));
        for (std::size_t k = 1; k < kept.value.size(); ++k)
            edit.Insert(index + static_cast<int>(k), std::move(kept.value[k]));
    }
    const Result<> done = core_.Apply(std::move(edit));
    if (!done) core_.host.ShowMessage(done.error);
}

// A search that found nothing gives an empty list, not null; null means no search, a failed one or
// a changed drawing.
const std::vector<Intersection>* GeometryTools::Points() const {
    if (!found_ || found_->revision != core_.drawing.Revision()) return nullptr;
    return &found_->points;
}

// Division marks and intersections are drawn in every mode, the measured points only while
// `measuring`. The method is const and cannot reset outdated results, so it tests the revision,
// directly or through Marks and Points.
void GeometryTools::Fill(DisplayList& list, double markerSize, bool measuring) const {
    if (const Division* division = Marks()) {
        const Curve& c = core_.Curves()[static_cast<std::size_t>(divided_->curve)];
        const double half = markerSize;
        for (const DivisionMark& m : division->marks) {
            const Vector2 n = NormalAt(c, m.t);
            PointList2 tick(2, kTickColor, 0.02);
            // The tick reaches markerSize to either side of the mark, so a size of 0.1 gives a
            // tick 0.2 long across the curve.
            tick.At(0) = m.point - half * n;
            tick.At(1) = m.point + half * n;
            list.AddPolyline(tick);
        }
    }
    if (const std::vector<Intersection>* points = Points()) {
        for (const Intersection& p : *points)
            list.AddShape(
                Marker(p.point, Circle, 1, kIntersectionColor, kIntersectionColor, markerSize));
    }
    if (measuring && measureFrom_ && measureFrom_->revision == core_.drawing.Revision()) {
        list.AddShape(
            Marker(measureFrom_->point, Square, 1, kMeasureColor, kMeasureColor, markerSize));
        if (measureTo_)
            list.AddShape(Marker(*measureTo_, Square, 1, kMeasureColor, kMeasureColor, markerSize));
    }
}

}  // namespace lom
