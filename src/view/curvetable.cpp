/*
 * Shows a curve as rows of exact numbers and carries out edits made in those rows. An edit makes
 * the table again to learn what its row and column stand for, takes a DrawingRecord from a copy of
 * the curve, changes that record and builds the new curve from it. The caller's curve stays as it
 * was and nothing is kept between calls, so a row number has meaning for the curve it came from
 * and no other. After an insertion or deletion the row to select is looked up in the table of the
 * new curve. Control points are held homogeneous, the weight in x and the weighted coordinates in
 * y and z, while the table shows plain coordinates.
 */
#include "view/curvetable.h"

#include <algorithm>
#include <cmath>

#include "io/drawingfile.h"
#include "view/exactnumber.h"

namespace lom {

namespace {

// Weights closer to 0 put the point out of reach (see GuardedWeight).
constexpr double kMinWeight = 1e-7;

// The text repeats the bound that InRange takes from kMaxTypedValue, so the two have to change
// together.
const char* const kRangeMessage = "Enter a number from -1000000 to 1000000.";
// The last number is kMinWeight written out; a weight of exactly that size is accepted.
const char* const kWeightMessage =
    "Enter a weight from -1000000 to 1000000, not closer to 0 than 0.0000001.";

// The stored data of a curve, from a fresh copy as RecordFromCurve wants it.
DrawingRecord RecordOf(const Curve& curve) {
    Curve copy;
    copy.Assign(curve);
    return RecordFromCurve(copy);
}

// A run of neighbouring entries in the group points: `first` is the group's position, the rest are
// its derivative vectors. Groups of sizes 3, 1 and 2 have the spans {0, 3}, {3, 1} and {4, 2}.
struct GroupSpan {
    int first = 0;
    int size = 0;
};

// A Taylor curve is one group of all its points.
std::vector<GroupSpan> GroupsOf(const DrawingRecord& r) {
    std::vector<GroupSpan> groups;
    // The sizes are not read for this kind, which is why the edits below leave groupSizes alone
    // for a Taylor curve.
    if (r.Kind() == CurveKind::Taylor) {
        groups.push_back({0, static_cast<int>(r.groupPoints.size())});
        return groups;
    }
    int first = 0;
    for (const std::int32_t size : r.groupSizes) {
        groups.push_back({first, size});
        first += size;
    }
    return groups;
}

// One blank goes between two values and none at the ends; an empty list gives an empty text.
std::string Joined(const std::vector<double>& values) {
    std::string text;
    for (const double v : values) {
        if (!text.empty()) text += ' ';
        text += ExactText(v);
    }
    return text;
}

std::string ShapeName(CurveShape shape) {
    switch (shape) {
        case CurveShape::Ordinary:
            return "ordinary";
        case CurveShape::BeginToEnd:
            return "begin to end";
        case CurveShape::Closed:
            return "closed";
        // A value without a name here is shown as its number, so the row still tells it apart from
        // the named ones.
        default:
            return std::to_string(static_cast<int>(shape));
    }
}

std::string ParametrizationName(Parametrization parametrization) {
    switch (parametrization) {
        case Parametrization::Uniform:
            return "uniform";
        case Parametrization::Chordal:
            return "chordal";
        case Parametrization::Centripetal:
            return "centripetal";
        default:
            return std::to_string(static_cast<int>(parametrization));
    }
}

void AddSettings(const Curve& c, CurveTable& table) {
    auto add = [&](std::string name, std::string value) {
        table.settings.emplace_back(std::move(name), std::move(value));
    };
    add("Kind", std::to_string(static_cast<int>(c.kind)) + " " + CurveKindName(c.kind));
    if (c.kind == CurveKind::BSpline || c.kind == CurveKind::Roeschel ||
        c.kind == CurveKind::HermiteRoeschel) {
        add("Order", std::to_string(c.order));
        add("Shape", ShapeName(c.shape));
    }
    // This kind has an order but gets no shape row, so it stands apart from the branch above.
    if (c.kind == CurveKind::Nurbs) add("Order", std::to_string(c.order));
    if (c.kind == CurveKind::Interpolation || c.kind == CurveKind::Roeschel)
        add("Parametrization", ParametrizationName(c.parametrization));
    add("Samples", std::to_string(c.sampleCount));
    add("Colour", std::to_string(c.color.red) + " " + std::to_string(c.color.green) + " " +
                      std::to_string(c.color.blue));
    add("Line width", ExactText(c.lineWidth) + " cm");
    add("Control polygon", c.showPolygon ? "shown" : "hidden");
}

// The cells are not editable, which makes EditCell refuse them, and the role makes InsertRow and
// DeleteRow refuse the row. `point`, `group` and `item` keep their -1.
TableRow DerivedRow(std::string label, std::string text) {
    TableRow row;
    row.role = RowRole::Derived;
    row.label = std::move(label);
    row.cells = {{TableCell{std::move(text), false}, TableCell{}, TableCell{}}};
    return row;
}

// `curve` stays empty and `row` stays -1, so a refusal names no row to go to.
TableEdit Refused(std::string message) {
    TableEdit edit;
    edit.error = std::move(message);
    return edit;
}

// For edits that change a value without adding or removing anything: the row that was edited is
// handed back as the current one, with no search through RowOfPoint.
TableEdit Made(const DrawingRecord& record, int row) {
    TableEdit edit;
    edit.curve = CurveFromRecord(record);
    edit.row = row;
    return edit;
}

// Both bounds count as inside. NaN fails the comparison and so counts as outside.
bool InRange(double v) {
    return std::fabs(v) <= kMaxTypedValue;
}

bool InRange(Vector2 v) {
    return InRange(v.x) && InRange(v.y);
}

// Index of the row that shows `point` (control point or group item) in a table of `curve`.
int RowOfPoint(const Curve& curve, int point) {
    // This makes the whole table, so it costs as much as showing the curve. The role has to be
    // tested as well as the index, because knot rows use `point` for the knot's index: in a NURBS
    // table P2 and u2 both carry 2.
    const CurveTable table = MakeCurveTable(curve);
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        if ((table.rows[i].role == RowRole::ControlPoint ||
             table.rows[i].role == RowRole::GroupItem) &&
            table.rows[i].point == point)
            return static_cast<int>(i);
    return -1;
}

// Speaks of groups or of control points, whichever DeleteRow counts for the kind. For a Taylor
// curve no count is given, since its one position cannot be deleted at all.
std::string TooFewMessage(CurveKind kind) {
    const std::string name = CurveKindName(kind);
    if (kind == CurveKind::Taylor)
        return "A Taylor curve needs its point; delete derivatives instead.";
    if (kind == CurveKind::Hermite) return "A Hermite curve needs at least one group.";
    if (kind == CurveKind::HermiteRoeschel)
        return "A Hermite Roeschel curve needs at least 2 groups.";
    // The article is chosen by kind and not by the first letter of the label, so a further kind
    // whose label starts with a vowel has to be added here.
    const std::string article = kind == CurveKind::Interpolation ? "An " : "A ";
    return article + name + " curve needs at least " + std::to_string(MinimumPoints(kind)) +
           " control points.";
}

// The value for an item inserted after `here`: halfway to the next one, or one step
// beyond `here` (the last step, else `unit`) when there is no next one.
template <typename T>
T Between(const T* previous, T here, const T* next, T unit) {
    // With 2 here and 5 next the result is 3.5. At the end, 2 before and 5 here repeat the step of
    // 3 and give 8; a lone 5 with a unit of 1 gives 6.
    if (next) return 0.5 * (here + *next);
    if (previous) return here + (here - *previous);
    return here + unit;
}

// The neighbours are compared as plain positions. Halving between homogeneous points would draw
// the new point towards the neighbour with the larger weight.
TableEdit InsertControlPoint(DrawingRecord r, int point) {
    std::vector<Vector2> at;
    for (const Vector3& q : r.controlPoints) at.push_back(q.FromHomogeneous());
    const std::size_t i = static_cast<std::size_t>(point);
    const Vector2 p = Between(i > 0 ? &at[i - 1] : nullptr, at[i],
                              i + 1 < at.size() ? &at[i + 1] : nullptr, Vector2(1.0, 0.0));
    // A midpoint of two points in range is in range itself; it is the step beyond the last point
    // that can leave it. After 0 and 900000 the next x would be 1800000.
    if (!InRange(p)) return Refused("The new point would lie beyond 1000000 cm.");
    r.controlPoints.insert(r.controlPoints.begin() + point + 1, p.ToHomogeneous());
    Curve made = CurveFromRecord(r);
    TableEdit edit;
    edit.row = RowOfPoint(made, point + 1);
    edit.curve = std::move(made);
    return edit;
}

// Kind 8: the Greville abscissa of point i, where it pulls the curve most.
double Greville(const std::vector<double>& u, int order, int i) {
    // The mean of the order - 1 knots that follow u[i]. For order 3 and the knots 0 0 0 1 2 2 2,
    // point 1 averages u[2] = 0 and u[3] = 1, which is 0.5. Order 1 has no such knots and would
    // divide by zero, so knot i itself is taken.
    if (order < 2) return u[static_cast<std::size_t>(i)];
    double sum = 0.0;
    for (int j = i + 1; j < i + order; ++j) sum += u[static_cast<std::size_t>(j)];
    return sum / (order - 1);
}

std::string NurbsMessage(const std::string& problem) {
    return "The knots would not fit: " + problem + ".";
}

// Kind 8: a point after `point` and a knot in its span (between its Greville abscissa and the
// next point's), so that the knot vector fits the points again.
TableEdit InsertNurbsPoint(DrawingRecord r, int point) {
    // n is the index of the last point, not the number of points; NurbsKnotError is called with
    // the same meaning throughout.
    const int k = r.order;
    const int n = static_cast<int>(r.controlPoints.size()) - 1;
    // Knots that already fail the check, or a single point, offer no span to divide, so the point
    // goes in alone and the knots stay as they are.
    if (!NurbsKnotError(r.knots, k, n).empty() || n < 1)
        return InsertControlPoint(std::move(r), point);
    // The last point has no span after it, so the knot goes into the one before: with n = 3, point
    // 3 uses the abscissas of points 2 and 3. The new control point still comes after point 3.
    const int i = std::min(point, n - 1);
    const double start = r.knots[static_cast<std::size_t>(k - 1)];
    const double end = r.knots[static_cast<std::size_t>(n + 1)];
    // For order 3, knots 0 0 0 1 2 2 2 and point 1, the abscissas are 0.5 and 1.5 and the new knot
    // is 1. The clamp lets the value land on `start` or `end`; the test below refuses both.
    const double v =
        std::clamp(0.5 * (Greville(r.knots, k, i) + Greville(r.knots, k, i + 1)), start, end);
    std::vector<double> knots = r.knots;
    // upper_bound puts the value behind any equal knots, so the vector stays in rising order.
    knots.insert(std::upper_bound(knots.begin(), knots.end(), v), v);
    // The check asks about n + 1 because the point itself has not been inserted yet. The work is
    // done on a copy of the knots, and r receives it once both conditions hold.
    if (!NurbsKnotError(knots, k, n + 1).empty() || !(v > start && v < end))
        return Refused("There is no room for another knot in the span of this point.");
    r.knots = std::move(knots);
    // This can still refuse a point out of range; the new knot then goes away with the record.
    return InsertControlPoint(std::move(r), point);
}

// Kind 8: deletes a point with the inner knot nearest its Greville abscissa.
TableEdit DeleteNurbsPoint(DrawingRecord r, int point, int& next) {
    // `next` comes in as the index of the deleted point and is lowered when that point was the
    // last one, so that RowOfPoint finds a row.
    const int k = r.order;
    const int n = static_cast<int>(r.controlPoints.size()) - 1;
    if (NurbsKnotError(r.knots, k, n).empty()) {
        // Inner knots by index: u[k] .. u[n]; removing one leaves the range as it was.
        if (n < k) {
            // With n < k there is no inner knot to take out: order 4 with 4 points has n = 3, and
            // the range u[4] .. u[3] is empty.
            return Refused("A NURBS curve of order " + std::to_string(k) + " needs at least " +
                           std::to_string(k) + " control points.");
        }
        // The comparison below is strict, so on a tie the lower index stays. For order 3, knots 0
        // 0 0 1 2 3 3 3 and point 2 the abscissa is 1.5, equally far from u[3] = 1 and u[4] = 2,
        // and u[3] is removed.
        const double g = Greville(r.knots, k, point);
        int best = k;
        for (int j = k + 1; j <= n; ++j) {
            if (std::fabs(r.knots[static_cast<std::size_t>(j)] - g) <
                std::fabs(r.knots[static_cast<std::size_t>(best)] - g))
                best = j;
        }
        // One knot goes with one point, so the lengths of the two lists keep their difference.
        // Knots that failed the check above are left alone.
        r.knots.erase(r.knots.begin() + best);
    }
    r.controlPoints.erase(r.controlPoints.begin() + point);
    if (next >= static_cast<int>(r.controlPoints.size())) --next;
    Curve made = CurveFromRecord(r);
    TableEdit edit;
    edit.row = RowOfPoint(made, next);
    edit.curve = std::move(made);
    return edit;
}

TableEdit InsertGroup(DrawingRecord r, int group) {
    if (r.Kind() == CurveKind::Taylor)
        return Refused("A Taylor curve has one point only; insert derivatives instead.");
    const std::vector<GroupSpan> groups = GroupsOf(r);
    std::vector<Vector2> at;
    // Only the positions steer where the new group goes; derivative vectors are directions and say
    // nothing about a place.
    for (const GroupSpan& span : groups)
        at.push_back(r.groupPoints[static_cast<std::size_t>(span.first)]);
    const std::size_t g = static_cast<std::size_t>(group);
    const bool hasPrevious = g > 0;
    const bool hasNext = g + 1 < at.size();
    const Vector2 p = Between(hasPrevious ? &at[g - 1] : nullptr, at[g],
                              hasNext ? &at[g + 1] : nullptr, Vector2(1.0, 0.0));
    if (!InRange(p)) return Refused("The new point would lie beyond 1000000 cm.");
    if (r.Kind() == CurveKind::Hermite) {
        const std::vector<double>& n = r.nodes;
        // Nodes 0, 1 and 3 give 2 after group 1, and 5 after group 2, the last step repeated.
        const double t =
            Between(hasPrevious ? &n[g - 1] : nullptr, n[g], hasNext ? &n[g + 1] : nullptr, 1.0);
        if (!InRange(t)) return Refused("The new node would lie beyond 1000000.");
        // Nodes may stand in any order, so the halfway value can belong to another group: with 0,
        // 2, 1 a group after group 0 would get 1. Two neighbouring doubles have nothing between
        // them either, and their midpoint rounds to one of the two.
        for (const double other : n)
            if (other == t) return Refused("There is no room for another node here.");
        r.nodes.insert(r.nodes.begin() + group + 1, t);
    }
    // The new group starts where this one ends. Its position, its size of 1 and, for Hermite, its
    // node all have to go in at the matching place, or later groups would be paired with the wrong
    // data.
    const GroupSpan here = groups[static_cast<std::size_t>(group)];
    const int newPoint = here.first + here.size;
    r.groupPoints.insert(r.groupPoints.begin() + newPoint, p);
    r.groupSizes.insert(r.groupSizes.begin() + group + 1, 1);
    Curve made = CurveFromRecord(r);
    TableEdit edit;
    edit.row = RowOfPoint(made, newPoint);
    edit.curve = std::move(made);
    return edit;
}

// The zero vector goes behind the group's last entry, so the existing derivatives keep their
// order: a position with d1 gains d2.
TableEdit InsertDerivative(DrawingRecord r, int group) {
    const std::vector<GroupSpan> groups = GroupsOf(r);
    const GroupSpan here = groups[static_cast<std::size_t>(group)];
    const int newPoint = here.first + here.size;
    r.groupPoints.insert(r.groupPoints.begin() + newPoint, Vector2());
    // Where a group starts follows from the sizes before it, so raising this one moves the later
    // groups along with their points.
    if (r.Kind() != CurveKind::Taylor) ++r.groupSizes[static_cast<std::size_t>(group)];
    Curve made = CurveFromRecord(r);
    TableEdit edit;
    edit.row = RowOfPoint(made, newPoint);
    edit.curve = std::move(made);
    return edit;
}

}  // namespace

std::string CurveKindName(CurveKind kind) {
    const KindRow* row = KindRowOf(kind);
    return row != nullptr ? row->label : "unknown";
}

// A kind without a row in the kind table is held to 2. DeleteRow compares the result with the
// number of control points or of groups, depending on the kind.
int MinimumPoints(CurveKind kind) {
    const KindRow* row = KindRowOf(kind);
    return row != nullptr ? row->minimumPoints : 2;
}

// Points come first, then what is derived, then knots, then the range. The edits address rows by
// number and make the table again to resolve them, so equal curves have to give equal rows.
CurveTable MakeCurveTable(const Curve& curve) {
    CurveTable table;
    table.kind = curve.kind;
    AddSettings(curve, table);
    // Straight from the curve, as RecordFromCurve reads it: a copy rebuilt first would cost
    // as much as the table itself.
    if (!HasPointGroups(curve.kind)) {
        table.columns = {"x (cm)", "y (cm)", "weight"};
        const std::vector<Vector3>& points = curve.controlPoints.points;
        // Room for the points and a few derived rows; knot rows may grow the vector beyond it.
        // Growth moves the rows, so a reference from emplace_back is good until the next row is
        // added.
        table.rows.reserve(points.size() + 3);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3 p = points[i];
            const Vector2 u = p.FromHomogeneous();
            TableRow& row = table.rows.emplace_back();
            row.role = RowRole::ControlPoint;
            row.label = "P" + std::to_string(i);
            row.point = static_cast<int>(i);
            row.cells = {{{ExactText(u.x), true}, {ExactText(u.y), true}, {ExactText(p.x), true}}};
        }
    } else {
        table.columns = {"x (cm)", "y (cm)", "t"};
        const std::vector<Vector2>& items = curve.groupPoints.points;
        // These spans are worked out as GroupsOf does for a record. Both have to agree, because
        // the edits use the `group` and `point` found here as indexes into the record.
        std::vector<GroupSpan> groups;
        if (curve.kind == CurveKind::Taylor) {
            groups.push_back({0, static_cast<int>(items.size())});
        } else {
            int first = 0;
            for (const std::int32_t size : curve.groupSizes.data) {
                groups.push_back({first, size});
                first += size;
            }
        }
        const double t0 = curve.Knots().count > 0 ? curve.Knots().At(0) : 0.0;
        table.rows.reserve(items.size() + 3);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (int j = 0; j < groups[g].size; ++j) {
                const int point = groups[g].first + j;
                // Sizes that add up to more than the stored points end the group early: sizes 2
                // and 3 over 4 points give the second group two rows.
                if (point < 0 || point >= static_cast<int>(items.size())) break;
                const Vector2 v = items[static_cast<std::size_t>(point)];
                TableRow& row = table.rows.emplace_back();
                row.role = RowRole::GroupItem;
                row.label = "G" + std::to_string(g) + (j == 0 ? "" : " d" + std::to_string(j));
                row.point = point;
                row.group = static_cast<int>(g);
                row.item = j;
                // The cell starts out empty and read-only and stays so for derivative rows. The
                // Hermite Roeschel number is the group's index, which is why it cannot be edited.
                TableCell parameter;
                if (j == 0 && curve.kind == CurveKind::Taylor) parameter = {ExactText(t0), true};
                if (j == 0 && curve.kind == CurveKind::Hermite && g < curve.nodes.data.size())
                    parameter = {ExactText(curve.nodes.data[g]), true};
                if (j == 0 && curve.kind == CurveKind::HermiteRoeschel)
                    parameter = {std::to_string(g), false};
                row.cells = {{{ExactText(v.x), true}, {ExactText(v.y), true}, parameter}};
            }
        }
    }
    if (curve.kind == CurveKind::Interpolation || curve.kind == CurveKind::Roeschel)
        table.rows.push_back(DerivedRow("parameters", Joined(curve.Knots().data)));
    if (curve.kind == CurveKind::BSpline)
        table.rows.push_back(DerivedRow("knots", Joined(curve.Knots().data)));
    if (curve.kind == CurveKind::Nurbs) {
        const std::vector<double>& u = curve.knotVector.data;
        for (std::size_t i = 0; i < u.size(); ++i) {
            // Counts exactly equal values in the whole vector. In 0 0 0 1 2 2 2 the zeros and twos
            // show x3, while the 1 leaves its cell empty.
            int multiplicity = 0;
            for (const double v : u) multiplicity += v == u[i] ? 1 : 0;
            TableRow& row = table.rows.emplace_back();
            row.role = RowRole::Knot;
            row.label = "u" + std::to_string(i);
            row.point = static_cast<int>(i);
            row.cells = {{{ExactText(u[i]), true},
                          {multiplicity > 1 ? "x" + std::to_string(multiplicity) : "", false},
                          {}}};
        }
    }
    table.rows.push_back(
        DerivedRow("range", ExactText(curve.tStart) + " to " + ExactText(curve.tEnd)));
    return table;
}

// Checks the place first, then whether the cell can be edited, then the text, then the value. A
// value equal to the stored one returns an edit with neither a curve nor a message.
TableEdit EditCell(const Curve& curve, int row, int column, std::string_view text) {
    const CurveTable table = MakeCurveTable(curve);
    if (row < 0 || row >= static_cast<int>(table.rows.size()) || column < 0 ||
        column >= static_cast<int>(table.columns.size()))
        return Refused("There is no such value.");
    const TableRow& target = table.rows[static_cast<std::size_t>(row)];
    if (!target.cells[static_cast<std::size_t>(column)].editable)
        return Refused("This value follows from the others and cannot be edited.");
    const std::optional<double> value = ReadDecimal(text);
    if (!value) return Refused(QuoteTyped(text) + " is not a number.");
    const double v = *value;

    DrawingRecord r = RecordOf(curve);
    if (target.role == RowRole::Knot) {
        if (!InRange(v)) return Refused(kRangeMessage);
        // A reference into the record, so the new value is in place when NurbsKnotError looks at
        // the vector as a whole. A refusal simply drops the record.
        double& knot = r.knots[static_cast<std::size_t>(target.point)];
        if (knot == v) return {};
        knot = v;
        const std::string problem =
            NurbsKnotError(r.knots, r.order, static_cast<int>(r.controlPoints.size()) - 1);
        if (!problem.empty()) return Refused(NurbsMessage(problem));
        return Made(r, row);
    }
    if (target.role == RowRole::ControlPoint) {
        Vector3& p = r.controlPoints[static_cast<std::size_t>(target.point)];
        const Vector3 before = p;
        if (column == 2) {
            // Accepting and then negating makes NaN fail too. The sign is free: -2 passes,
            // 0.00000001 does not.
            if (!(std::fabs(v) <= kMaxTypedValue && std::fabs(v) >= kMinWeight))
                return Refused(kWeightMessage);
            // The weight cannot be written to p.x alone, since y and z contain it: a shown x of 3
            // at weight 1 would become 1.5 at weight 2.
            p = WithWeight(p.FromHomogeneous(), v);
        } else {
            // The stored coordinate is the typed one times the weight, so 3 typed at weight 2
            // belongs in the record as 6.
            if (!InRange(v)) return Refused(kRangeMessage);
            (column == 0 ? p.y : p.z) = ScaledExactly(v, p.x);
        }
        if (p == before) return {};
        return Made(r, row);
    }

    if (!InRange(v)) return Refused(kRangeMessage);
    if (column == 2) {
        if (r.Kind() == CurveKind::Taylor) {
            if (r.t0 == v) return {};
            r.t0 = v;
        } else {
            double& node = r.nodes[static_cast<std::size_t>(target.group)];
            if (node == v) return {};
            // The group's own node is left out of the comparison. Only equality is refused; a node
            // may move past its neighbours.
            for (std::size_t g = 0; g < r.nodes.size(); ++g) {
                if (static_cast<int>(g) != target.group && r.nodes[g] == v)
                    return Refused("Group " + std::to_string(g) +
                                   " has this node already; the nodes must differ.");
            }
            node = v;
        }
        return Made(r, row);
    }
    // Positions and derivative vectors share this path, as `point` already counts through all
    // groups.
    Vector2& p = r.groupPoints[static_cast<std::size_t>(target.point)];
    double& coordinate = column == 0 ? p.x : p.y;
    if (coordinate == v) return {};
    coordinate = v;
    return Made(r, row);
}

// Any row of a group will do, the position or a derivative, because both kinds of insertion go by
// the group and not by the item.
TableEdit InsertRow(const Curve& curve, int row, InsertWhat what) {
    const CurveTable table = MakeCurveTable(curve);
    if (row < 0 || row >= static_cast<int>(table.rows.size()) ||
        table.rows[static_cast<std::size_t>(row)].role == RowRole::Derived ||
        table.rows[static_cast<std::size_t>(row)].role == RowRole::Knot)
        return Refused("Choose the row of a point first.");
    const TableRow& target = table.rows[static_cast<std::size_t>(row)];
    DrawingRecord r = RecordOf(curve);
    if (target.role == RowRole::ControlPoint) {
        if (what == InsertWhat::Derivative)
            return Refused("Only Taylor, Hermite and Hermite Roeschel curves have derivatives.");
        if (r.Kind() == CurveKind::Nurbs) return InsertNurbsPoint(std::move(r), target.point);
        return InsertControlPoint(std::move(r), target.point);
    }
    if (what == InsertWhat::Derivative) return InsertDerivative(std::move(r), target.group);
    return InsertGroup(std::move(r), target.group);
}

// A control point, a derivative and the position of a group are deleted in different ways, but
// each ends with `next` pointing at an entry that still exists.
TableEdit DeleteRow(const Curve& curve, int row) {
    const CurveTable table = MakeCurveTable(curve);
    if (row < 0 || row >= static_cast<int>(table.rows.size()) ||
        table.rows[static_cast<std::size_t>(row)].role == RowRole::Derived)
        return Refused("Only the rows of points can be deleted.");
    if (table.rows[static_cast<std::size_t>(row)].role == RowRole::Knot)
        return Refused("Knots go with Curve > Remove Knot, which keeps the curve in place.");
    const TableRow& target = table.rows[static_cast<std::size_t>(row)];
    DrawingRecord r = RecordOf(curve);
    int next = target.point;  // the point that takes the deleted one's place
    if (target.role == RowRole::ControlPoint) {
        if (static_cast<int>(r.controlPoints.size()) <= MinimumPoints(r.Kind()))
            return Refused(TooFewMessage(r.Kind()));
        if (r.Kind() == CurveKind::Nurbs) return DeleteNurbsPoint(std::move(r), target.point, next);
        r.controlPoints.erase(r.controlPoints.begin() + target.point);
        // Deleting the last of 5 points leaves `next` at 4 with 4 points remaining, so point 3 is
        // selected.
        if (next >= static_cast<int>(r.controlPoints.size())) --next;
    } else if (target.item > 0) {
        // Later derivatives of the group move down one order: without d1, the former d2 becomes
        // d1.
        r.groupPoints.erase(r.groupPoints.begin() + target.point);
        if (r.Kind() != CurveKind::Taylor) --r.groupSizes[static_cast<std::size_t>(target.group)];
        if (next >= static_cast<int>(r.groupPoints.size())) --next;
    } else {
        // The limit counts groups here, not their entries, so one group with many derivatives is
        // still a single group.
        const std::vector<GroupSpan> groups = GroupsOf(r);
        if (r.Kind() == CurveKind::Taylor ||
            static_cast<int>(groups.size()) <= MinimumPoints(r.Kind()))
            return Refused(TooFewMessage(r.Kind()));
        const GroupSpan span = groups[static_cast<std::size_t>(target.group)];
        // The position goes together with its derivatives, and size and node go at the same group
        // index to keep the lists in step.
        r.groupPoints.erase(r.groupPoints.begin() + span.first,
                            r.groupPoints.begin() + span.first + span.size);
        r.groupSizes.erase(r.groupSizes.begin() + target.group);
        if (r.Kind() == CurveKind::Hermite) r.nodes.erase(r.nodes.begin() + target.group);
        // Usually `next` now falls on the position of the group that followed. After the last
        // group it falls back to the last entry of the group before.
        if (next >= static_cast<int>(r.groupPoints.size()))
            next = static_cast<int>(r.groupPoints.size()) - 1;
    }
    Curve made = CurveFromRecord(r);
    TableEdit edit;
    edit.row = RowOfPoint(made, next);
    edit.curve = std::move(made);
    return edit;
}

}  // namespace lom
