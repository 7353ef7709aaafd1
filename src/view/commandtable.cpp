/*
 * Binds each command number to the function that carries it out, with its flags and state queries.
 * The handlers are thin: they reach the view only through the ViewParts they are given and pass
 * the work to the mode machine, the core, the overlays or the file and edit actions. The few with
 * steps of their own come before the table, the one-liners stand in it as lambdas. Lookups go
 * through FindViewCommand, or through the whole table as a span.
 */
#include "view/commandtable.h"

#include <array>

#include "view/commands.h"
#include "view/editactions.h"
#include "view/fileactions.h"
#include "view/knotmode.h"
#include "view/modemachine.h"
#include "view/overlays.h"
#include "view/viewcore.h"

namespace lom {

namespace {

using Mode = ModeMachine::Mode;

// ViewCommand::run is a plain function pointer and can carry no data, so what differs between
// similar commands is a template argument. Each instantiation is a function of its own with the
// curve kind built in.
template <CurveKind kind>
void Entry(ViewParts& v) {
    v.modes.StartEntry(kind);
}

// The command number is given twice in a row of the table, as the row's number and as this
// argument. The two must agree, as StartPicking is told only this one.
template <int command, Mode mode>
void Picking(ViewParts& v) {
    v.modes.StartPicking(command, mode);
}

// These rows have no enabled query, so Convert is also reached when no curve is selected.
template <int command>
void ConvertSelected(ViewParts& v) {
    Convert(command, v.core, v.modes, v.overlays);
}

// Serves both the knot commands that act at once and those whose rows are marked as modes;
// KnotCommand tells them apart by the number alone.
template <int command>
void KnotsOfSelected(ViewParts& v) {
    KnotCommand(command, v.core, v.modes, v.overlays);
}

// The drawing is passed as a function that builds the display list, so nothing is built here
// before ExportTo asks for it. The format is the only difference between the export rows.
template <ExportFormat format>
void Export(ViewParts& v) {
    const ViewParts& parts = v;
    ExportTo(
        format, v.core,
        [&parts] {
            // Curves and overlays go into one list, the drawing first, both with the same marker
            // size, so that an export holds the overlays too.
            DisplayList list;
            parts.core.FillDrawing(list, Marker::kSize);
            parts.overlays.FillPage(list, Marker::kSize);
            return list;
        },
        v.exportCalls);
}

// Switches the view's flag and brings every curve's own flag in line with it, as one edit. The
// curves in the core stay as they are until Apply; the loop only collects changed copies, so the
// indices it records hold throughout.
void ToggleControlPolygons(ViewParts& v) {
    ViewCore& core = v.core;
    const bool before = core.showPolygons;
    core.showPolygons = !before;
    DrawingEdit edit("Control polygons");
    // The edit carries the flag's old and new state, so it has content even when no curve needs a
    // change.
    edit.SetPolygons(before, core.showPolygons);
    for (std::size_t i = 0; i < core.Curves().size(); ++i) {
        const Curve& c = core.Curves()[i];
        // Curves that already agree stay out of the edit: switching on with flags on, off, off
        // replaces only curves 1 and 2.
        if (c.showPolygon == core.showPolygons) continue;
        Curve changed = c;
        changed.showPolygon = core.showPolygons;
        edit.Replace(static_cast<int>(i), std::move(changed));
    }
    // Nothing the limits count changes.
    (void)core.Apply(std::move(edit), Repaint::Now);
}

// The grid flag is flipped directly, without a DrawingEdit, so no Apply repaints the view and the
// refresh has to be asked for here.
void ToggleGrid(ViewParts& v) {
    v.core.showGrid = !v.core.showGrid;
    v.core.host.Refresh();
}

void ChooseCombSettings(ViewParts& v) {
    Overlays& o = v.overlays;
    // The dialog starts from the values in force, and nothing is written to the overlays until it
    // returns. An empty result leaves both settings as they were.
    const std::optional<CombDialogValues> chosen =
        v.core.host.RunCombSettingsDialog({o.combSettings, o.combForAll});
    if (!chosen) return;
    o.SetCombSettings(chosen->comb);
    o.SetCombForAll(chosen->forAll);
}

// Shared by the rows that need a selected curve. It asks the core each time, so there is no stored
// state to keep up to date.
bool HasSelection(const ViewParts& v) {
    return v.core.SelectedCurve() != nullptr;
}

// The fields are positional: number, handler, mode, check query, enabled query, keepsSplit.
// Setting a later one means writing out those before it, with nullptr for an absent query; a row
// that stops early gets no mode, no check mark, always enabled, and keepsSplit false. Lambdas here
// must capture nothing, or they would not convert to function pointers. The array's size is
// deduced, so a new row needs no count changed.
constexpr std::array kCommands{
    // New curve: point entry.
    ViewCommand{cmd::kNewInterpolation, Entry<CurveKind::Interpolation>, true},
    ViewCommand{cmd::kNewBezier, Entry<CurveKind::Bezier>, true},
    ViewCommand{cmd::kNewBSpline, Entry<CurveKind::BSpline>, true},
    ViewCommand{cmd::kNewRoeschel, Entry<CurveKind::Roeschel>, true},
    ViewCommand{cmd::kNewNurbs, Entry<CurveKind::Nurbs>, true},
    // Modify Curve: a pick, then a dialog, a question or a drag.
    ViewCommand{cmd::kSettings, Picking<cmd::kSettings, Mode::PickForSettings>, true},
    ViewCommand{cmd::kDragPoint, Picking<cmd::kDragPoint, Mode::DragPoint>, true},
    ViewCommand{cmd::kDragCurve, Picking<cmd::kDragCurve, Mode::DragCurve>, true},
    ViewCommand{cmd::kChangeWeight, Picking<cmd::kChangeWeight, Mode::ChangeWeight>, true},
    ViewCommand{cmd::kDuplicateCurve, Picking<cmd::kDuplicateCurve, Mode::DuplicateCurve>, true},
    ViewCommand{cmd::kContinueBezier, Picking<cmd::kContinueBezier, Mode::ContinueBezier>, true},
    ViewCommand{cmd::kDeleteCurve, Picking<cmd::kDeleteCurve, Mode::DeleteCurve>, true},
    // Drawing.
    ViewCommand{cmd::kRefresh, [](ViewParts& v) { v.core.host.Refresh(); }, false, nullptr, nullptr,
                true},
    ViewCommand{cmd::kControlPolygons, ToggleControlPolygons, false,
                [](const ViewParts& v) { return v.core.showPolygons; }, nullptr, true},
    ViewCommand{cmd::kGrid, ToggleGrid, false, [](const ViewParts& v) { return v.core.showGrid; },
                nullptr, true},
    // File.
    ViewCommand{cmd::kFileNew, [](ViewParts& v) { NewDrawing(v.core, v.file); }},
    ViewCommand{cmd::kFileOpen, [](ViewParts& v) { OpenDrawing(v.core, v.file); }},
    ViewCommand{cmd::kImport, [](ViewParts& v) { ImportDrawing(v.core); }},
    ViewCommand{cmd::kFileSave, [](ViewParts& v) { SaveCommand(v.core, v.file, false); }, false,
                nullptr, nullptr, true},
    ViewCommand{cmd::kSaveAs, [](ViewParts& v) { SaveCommand(v.core, v.file, true); }, false,
                nullptr, nullptr, true},
    ViewCommand{cmd::kExportEps, Export<ExportFormat::Eps>, false, nullptr, nullptr, true},
    ViewCommand{cmd::kExportSvg, Export<ExportFormat::Svg>},
    ViewCommand{cmd::kExportPdf, Export<ExportFormat::Pdf>},
    ViewCommand{cmd::kExportPng, Export<ExportFormat::Png>},
    ViewCommand{cmd::kExportDxf, Export<ExportFormat::Dxf>},
    // Edit.
    ViewCommand{cmd::kEditUndo, [](ViewParts& v) { v.core.Undo(); }, false, nullptr,
                [](const ViewParts& v) { return v.core.drawing.GetHistory().CanUndo(); }},
    ViewCommand{cmd::kEditRedo, [](ViewParts& v) { v.core.Redo(); }, false, nullptr,
                [](const ViewParts& v) { return v.core.drawing.GetHistory().CanRedo(); }},
    ViewCommand{cmd::kEditCut, [](ViewParts& v) { CutSelected(v.core); }, false, nullptr,
                HasSelection},
    ViewCommand{cmd::kEditCopy, [](ViewParts& v) { CopySelected(v.core); }, false, nullptr,
                HasSelection, true},
    ViewCommand{cmd::kEditPaste, [](ViewParts& v) { Paste(v.core); }},
    ViewCommand{cmd::kEditClear, [](ViewParts& v) { DeleteSelected(v.core); }, false, nullptr,
                HasSelection},
    // Curve: exact conversions of the selected curve.
    ViewCommand{cmd::kSplitBezier, ConvertSelected<cmd::kSplitBezier>},
    ViewCommand{cmd::kRaiseDegree, ConvertSelected<cmd::kRaiseDegree>},
    ViewCommand{cmd::kToBezierPieces, ConvertSelected<cmd::kToBezierPieces>},
    // Curve: the knot vector of NURBS curves.
    ViewCommand{cmd::kToNurbs, KnotsOfSelected<cmd::kToNurbs>, false, nullptr, HasSelection},
    ViewCommand{cmd::kInsertKnot, KnotsOfSelected<cmd::kInsertKnot>, true, nullptr, HasSelection},
    ViewCommand{cmd::kRefineKnots, KnotsOfSelected<cmd::kRefineKnots>, false, nullptr,
                HasSelection},
    ViewCommand{cmd::kRemoveKnot, KnotsOfSelected<cmd::kRemoveKnot>, true, nullptr, HasSelection},
    ViewCommand{cmd::kSimplifyKnots, KnotsOfSelected<cmd::kSimplifyKnots>, false, nullptr,
                HasSelection},
    // View: what is shown about the curves.
    ViewCommand{cmd::kCurvatureComb,
                [](ViewParts& v) { v.overlays.SetShowComb(!v.overlays.showComb); }, false,
                [](const ViewParts& v) { return v.overlays.showComb; }, nullptr, true},
    ViewCommand{cmd::kCombSettings, ChooseCombSettings},
    ViewCommand{cmd::kContinuityMarks,
                [](ViewParts& v) { v.overlays.SetShowContinuity(!v.overlays.showContinuity); },
                false, [](const ViewParts& v) { return v.overlays.showContinuity; }},
    ViewCommand{cmd::kCurvatureReadout,
                [](ViewParts& v) { v.overlays.SetShowReadout(!v.overlays.showReadout); }, false,
                [](const ViewParts& v) { return v.overlays.showReadout; }},
    ViewCommand{cmd::kCompareParametrizations, [](ViewParts& v) { v.overlays.ToggleComparison(); },
                false, [](const ViewParts& v) { return v.overlays.compareParametrizations; },
                nullptr, true},
};

}  // namespace

std::span<const ViewCommand> ViewCommands() {
    return kCommands;
}

// Searches row by row, so the table needs no order by number; if a number stood in two rows, the
// first would win. The pointer leads into the constant table and stays valid for the whole run.
const ViewCommand* FindViewCommand(int number) {
    for (const ViewCommand& c : kCommands)
        if (c.number == number) return &c;
    // Reached for numbers without a row, such as kZoomIn, so callers must test for null.
    return nullptr;
}

}  // namespace lom
