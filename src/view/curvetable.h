// The curve data panel without its widgets: a curve as a table of exact numbers, and the
// edits of that table. Every edit works on a copy of the curve's stored data and builds
// the curve that results as a drawing file would, so that the edited curve is exactly the
// one a save and a reopen give back. A refused edit returns a short message and no curve.
//
// Kinds 1 to 4 show one row per control point: x and y in cm and the weight. Kinds 5 to 7
// show one row per item of their groups: the position, then each derivative vector, with
// the group's parameter (t0, the node, or the group's number) beside the position. Rows
// after those show what the curve derives and are read-only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "curves/curve.h"

namespace lom {

// Kind 8 adds one Knot row per value of its knot vector after the points (the value, its
// multiplicity), edited like a coordinate.
enum class RowRole { ControlPoint, GroupItem, Derived, Knot };

struct TableCell {
    std::string text;
    bool editable = false;
};

struct TableRow {
    RowRole role = RowRole::Derived;
    std::string label;  // "P3"; "G1", "G1 d2"; "knots"
    // One cell per column; a derived row holds its text in the first cell alone.
    std::array<TableCell, 3> cells;
    int point = -1;  // index into the control points or the group points; a knot's index
    int group = -1;  // group kinds: the group, and the item in it (0 is the position)
    int item = -1;
};

struct CurveTable {
    CurveKind kind = CurveKind::Interpolation;
    // Name and value, in order: the kind, then the settings that matter for it.
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> columns;
    std::vector<TableRow> rows;
};

CurveTable MakeCurveTable(const Curve& curve);

// The kind as the panel names it: "B-spline", "Hermite Roeschel".
std::string CurveKindName(CurveKind kind);

// The fewest points a curve of `kind` keeps (control points; for kinds 5 to 7 groups).
int MinimumPoints(CurveKind kind);

struct TableEdit {
    // The curve after the edit; empty when the edit was refused or changed nothing.
    std::optional<Curve> curve;
    std::string error;  // why it was refused; empty otherwise
    int row = -1;       // the row to show as current afterwards
};

// Rows and columns are those of MakeCurveTable(curve).
TableEdit EditCell(const Curve& curve, int row, int column, std::string_view text);

enum class InsertWhat {
    Point,       // a control point, or a group, after the row's
    Derivative,  // one more derivative vector (0, 0) at the end of the row's group
};
TableEdit InsertRow(const Curve& curve, int row, InsertWhat what);
// Deletes a control point or a derivative; the position of a group deletes the group.
TableEdit DeleteRow(const Curve& curve, int row);

}  // namespace lom
