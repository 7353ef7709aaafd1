/*
 * Holds the menus, shortcuts, toolbar orders and status bar prompts as constant tables and hands
 * out views of them. The command numbers from view/commands.h tie the tables together: the same
 * number may stand in a menu, a toolbar, the accelerators and the prompts. Nothing here carries
 * out a command or knows whether it is enabled. The tables have static storage, so the spans and
 * string views handed out stay valid as long as the program runs.
 */
#include "app/commandtable.h"

#include <array>

#include "view/commands.h"

namespace lom {

namespace {

// The text after the tab is only what the menu shows; the key itself is bound in kAccelerators.
// "&Save" with "Ctrl+S" therefore needs the entry for kFileSave there, and a changed shortcut has
// to be edited in both places. The letter after '&' picks the item from the keyboard. All of these
// letters differ within this menu, so a new item needs one that is still free. The array length is
// deduced from the list and needs no count.
constexpr std::array kFileItems{
    MenuItem{cmd::kFileNew, "&New\tCtrl+N"},
    MenuItem{cmd::kFileOpen, "&Open\tCtrl+O"},
    MenuItem{cmd::kImport, "&Import..."},
    MenuItem{cmd::kFileSave, "&Save\tCtrl+S"},
    MenuItem{cmd::kSaveAs, "Save &As\tCtrl+Shift+S"},
    MenuItem{cmd::kExportEps, "&Export as EPS"},
    MenuItem{cmd::kExportSvg, "Export as SV&G..."},
    MenuItem{cmd::kExportPdf, "Export as P&DF..."},
    MenuItem{cmd::kExportPng, "Expor&t as PNG..."},
    MenuItem{cmd::kExportDxf, "Export as DX&F..."},
    MenuItem{0, ""},
    MenuItem{cmd::kPrint, "&Print...\tCtrl+P"},
    MenuItem{cmd::kPrintPreview, "Print Pre&view"},
    MenuItem{cmd::kPrintSetup, "P&rint Setup..."},
    MenuItem{0, ""},
    MenuItem{cmd::kAppExit, "E&xit\tCtrl+Q"},
};

// The keys of Undo and Redo stand in kAccelerators alone. By its prompt, kEditClear deletes either
// the selected curve or the current row of the curve data, depending on where the user is working.
constexpr std::array kEditItems{
    MenuItem{cmd::kEditUndo, "&Undo"},
    MenuItem{cmd::kEditRedo, "&Redo"},
    MenuItem{0, ""},
    MenuItem{cmd::kEditCut, "Cu&t\tCtrl+X"},
    MenuItem{cmd::kEditCopy, "&Copy\tCtrl+C"},
    MenuItem{cmd::kEditPaste, "&Paste\tCtrl+V"},
    MenuItem{cmd::kEditClear, "&Delete Curve\tDel"},
};

// The order is that of the keys Ctrl+1 to Ctrl+5 and of the first five buttons in kModeToolbar. A
// new kind of curve belongs in all three tables, and in kPrompts for its instructions.
constexpr std::array kNewCurveItems{
    MenuItem{cmd::kNewInterpolation, "&Interpolation\tCtrl+1"},
    MenuItem{cmd::kNewBezier, "&Bezier\tCtrl+2"},
    MenuItem{cmd::kNewBSpline, "B-&spline\tCtrl+3"},
    MenuItem{cmd::kNewRoeschel, "&Roeschel\tCtrl+4"},
    MenuItem{cmd::kNewNurbs, "&NURBS\tCtrl+5"},
};

// Same order as the second group of kModeToolbar. The keys run from F2 to F9 and leave out F6.
// kDeleteCurve is a command of its own beside kEditClear: its prompt asks for a click on the
// curve, while kEditClear works on what is selected.
constexpr std::array kModifyItems{
    MenuItem{cmd::kSettings, "&Settings\tF2"},
    MenuItem{cmd::kDragPoint, "Drag &point\tF3"},
    MenuItem{cmd::kDragCurve, "&Drag curve\tF4"},
    MenuItem{cmd::kChangeWeight, "Change &weight\tF5"},
    MenuItem{cmd::kDuplicateCurve, "D&uplicate curve\tF7"},
    MenuItem{cmd::kContinueBezier, "&Continue Bezier curve\tF8"},
    MenuItem{cmd::kDeleteCurve, "D&elete curve\tF9"},
};

// By their prompts, these commands work on the selected curve and not on one clicked afterwards.
// The group above the separator has to do with Bezier curves, the one below with NURBS curves:
// kToNurbs makes one out of the selected curve, and the four knot commands after it expect one.
// None of them has a shortcut.
constexpr std::array kCurveItems{
    MenuItem{cmd::kSplitBezier, "&Split at Parameter..."},
    MenuItem{cmd::kRaiseDegree, "&Raise Degree"},
    MenuItem{cmd::kToBezierPieces, "&To Bezier Pieces"},
    MenuItem{0, ""},
    MenuItem{cmd::kToNurbs, "To &NURBS"},
    MenuItem{cmd::kInsertKnot, "Insert &Knot"},
    MenuItem{cmd::kRefineKnots, "Re&fine Knots"},
    MenuItem{cmd::kRemoveKnot, "Remo&ve Knot..."},
    MenuItem{cmd::kSimplifyKnots, "Simp&lify..."},
};

// kGrid has no entry in kPrompts, so CommandPrompt returns an empty text for it.
constexpr std::array kDrawingItems{
    MenuItem{cmd::kRefresh, "&Refresh"},
    MenuItem{cmd::kControlPolygons, "&Control polygons"},
    MenuItem{cmd::kGrid, "&Grid"},
};

// The longest menu by its '&' letters: 18 are taken, and G, J, L, Q, V, W, X and Y are still free.
// In "Ctrl++" the second plus is the key itself. Zoom In is also bound to "Ctrl+=", which the menu
// does not show.
constexpr std::array kViewItems{
    MenuItem{cmd::kViewToolbar, "&Toolbar"},
    MenuItem{cmd::kViewStatusBar, "&Status Bar"},
    MenuItem{cmd::kSmoothLines, "S&mooth lines"},
    MenuItem{cmd::kViewCurveData, "C&urve Data"},
    MenuItem{cmd::kCurvatureComb, "Curvature Com&b"},
    MenuItem{cmd::kCombSettings, "Comb S&ettings..."},
    MenuItem{cmd::kContinuityMarks, "Continuity Mar&ks"},
    MenuItem{cmd::kCurvatureReadout, "Curvature &Readout"},
    MenuItem{cmd::kViewCurvaturePlot, "Curvature &Plot"},
    MenuItem{cmd::kViewConstruction, "Co&nstruction"},
    MenuItem{cmd::kViewBasisFunctions, "Basis &Functions"},
    MenuItem{cmd::kCompareParametrizations, "Compare Parametri&zations"},
    MenuItem{0, ""},
    MenuItem{cmd::kZoomIn, "Zoom &In\tCtrl++"},
    MenuItem{cmd::kZoomOut, "Zoom &Out\tCtrl+-"},
    MenuItem{cmd::kActualSize, "&Actual Size\tCtrl+0"},
    MenuItem{cmd::kFitSheet, "Fit S&heet\tCtrl+Shift+H"},
    MenuItem{cmd::kFitDrawing, "Fit &Drawing\tCtrl+Shift+D"},
    MenuItem{0, ""},
    MenuItem{cmd::kCalibrateScreen, "&Calibrate Screen..."},
};

// A single item still goes into an array, because MenuPopup takes a span of items.
constexpr std::array kInfoItems{
    MenuItem{cmd::kAppAbout, "&About lom..."},
};

// Each popup refers to its item table through a span and copies nothing. The item tables must
// therefore be defined above this one and keep static storage. The popups are in menu bar order,
// and their '&' letters differ from one another just as those of the items do.
constexpr std::array kMenu{
    MenuPopup{"&File", kFileItems},          MenuPopup{"&Edit", kEditItems},
    MenuPopup{"&New curve", kNewCurveItems}, MenuPopup{"&Modify Curve", kModifyItems},
    MenuPopup{"&Curve", kCurveItems},        MenuPopup{"&Drawing", kDrawingItems},
    MenuPopup{"&View", kViewItems},          MenuPopup{"&Info", kInfoItems},
};

// One command may have several keys: Cut answers to "Ctrl+X" and "Shift+Del", Redo to
// "Ctrl+Shift+Z" and "Ctrl+Y". The reverse must not happen. Each key sequence stands here once,
// since Qt treats a sequence bound twice in the same context as ambiguous and triggers neither
// action normally. "Ctrl+=" lets Zoom In work without Shift on keyboards where plus is the shifted
// equals key.
constexpr std::array kAccelerators{
    Accelerator{"Ctrl+N", cmd::kFileNew},
    Accelerator{"Ctrl+O", cmd::kFileOpen},
    Accelerator{"Ctrl+S", cmd::kFileSave},
    Accelerator{"Ctrl+P", cmd::kPrint},
    Accelerator{"Ctrl+Z", cmd::kEditUndo},
    Accelerator{"Ctrl+Shift+Z", cmd::kEditRedo},
    Accelerator{"Ctrl+Y", cmd::kEditRedo},
    Accelerator{"Ctrl++", cmd::kZoomIn},
    Accelerator{"Ctrl+=", cmd::kZoomIn},
    Accelerator{"Ctrl+-", cmd::kZoomOut},
    Accelerator{"Ctrl+0", cmd::kActualSize},
    Accelerator{"Ctrl+X", cmd::kEditCut},
    Accelerator{"Shift+Del", cmd::kEditCut},
    Accelerator{"Ctrl+C", cmd::kEditCopy},
    Accelerator{"Ctrl+Ins", cmd::kEditCopy},
    Accelerator{"Ctrl+V", cmd::kEditPaste},
    Accelerator{"Shift+Ins", cmd::kEditPaste},
    Accelerator{"Del", cmd::kEditClear},
    Accelerator{"Ctrl+Shift+S", cmd::kSaveAs},
    Accelerator{"Ctrl+Q", cmd::kAppExit},
    Accelerator{"Ctrl+Shift+H", cmd::kFitSheet},
    Accelerator{"Ctrl+Shift+D", cmd::kFitDrawing},
    // The modes: the new curves by their number, the Modify Curve commands on F2 to F9 but
    // F6, which moves between panes.
    Accelerator{"Ctrl+1", cmd::kNewInterpolation},
    Accelerator{"Ctrl+2", cmd::kNewBezier},
    Accelerator{"Ctrl+3", cmd::kNewBSpline},
    Accelerator{"Ctrl+4", cmd::kNewRoeschel},
    Accelerator{"Ctrl+5", cmd::kNewNurbs},
    Accelerator{"F2", cmd::kSettings},
    Accelerator{"F3", cmd::kDragPoint},
    Accelerator{"F4", cmd::kDragCurve},
    Accelerator{"F5", cmd::kChangeWeight},
    Accelerator{"F7", cmd::kDuplicateCurve},
    Accelerator{"F8", cmd::kContinueBezier},
    Accelerator{"F9", cmd::kDeleteCurve},
};

// The element type is deduced from the list, so the command constants have to be int like the 0 of
// the separators. The result must also fit the span of int that ToolbarCommands returns.
constexpr std::array kToolbar{
    cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, 0, cmd::kPrint, 0, cmd::kAppAbout,
};

// Five buttons for new curves, a separator, then seven for changing existing ones, in the order of
// the menus kNewCurveItems and kModifyItems.
constexpr std::array kModeToolbar{
    cmd::kNewInterpolation, cmd::kNewBezier,      cmd::kNewBSpline,
    cmd::kNewRoeschel,      cmd::kNewNurbs,       0,
    cmd::kSettings,         cmd::kDragPoint,      cmd::kDragCurve,
    cmd::kChangeWeight,     cmd::kDuplicateCurve, cmd::kContinueBezier,
    cmd::kDeleteCurve,
};

// One line of the prompt table. The text may hold two parts divided by a newline, and it is stored
// undivided.
struct Prompt {
    int command;
    std::string_view text;
};

// The order has no meaning, because CommandPrompt compares numbers; if a command were listed
// twice, the first entry would win. Some numbers occur in no menu here: kDragPointPrompt,
// kDragCurvePrompt and kContinuationPrompt carry a second text beside that of the command itself.
// kDragPoint, for example, says "Click on a control point and drag it!", while kDragPointPrompt
// says "Drag a control point". An entry without a newline has a prompt but no tooltip part.
constexpr std::array kPrompts{
    Prompt{cmd::kSettings, "Click on the curve for which you want to change the settings!"},
    Prompt{cmd::kDragPointPrompt, "Drag a control point"},
    Prompt{cmd::kDragCurvePrompt, "Drag a curve "},
    Prompt{cmd::kChangeWeight, "Change the weight of a control point; click on it!"},
    Prompt{cmd::kDuplicateCurve, "Duplicate a curve; select it by clicking on it!"},
    Prompt{cmd::kContinuationPrompt,
           "Continuation of a Bezier curve; click on an end point of a Bezier curve!"},
    Prompt{cmd::kDeleteCurve, "Delete a curve; click on it!"},
    Prompt{cmd::kRefresh, "Refreshes the screen output"},
    Prompt{cmd::kControlPolygons, "Switch all control polygons on/off"},
    Prompt{cmd::kNewInterpolation,
           "Give in the control points of a new interpolation curve by left clicking and finish "
           "up the series by a right click!"},
    Prompt{cmd::kNewBezier,
           "Give in the control points of a new Bezier curve by left clicking and finish up the "
           "series by a right click!"},
    Prompt{cmd::kNewBSpline,
           "Give in the control points of a new B-spline curve by left clicking and and finish "
           "up the series by a right click!"},
    Prompt{cmd::kNewRoeschel,
           "Give in the control points of a new Roeschel curve by left clicking and and finish "
           "up the series by a right click!"},
    Prompt{cmd::kDragPoint, "Click on a control point and drag it!"},
    Prompt{cmd::kDragCurve, "Click on a curve and drag it!"},
    Prompt{cmd::kContinueBezier, "Click on the end point of a Bezier curve"},
    Prompt{cmd::kSaveAs, "Save under a new name;"},
    Prompt{cmd::kExportEps, "Export as EPS;"},
    Prompt{cmd::kImport, "Add the curves of a DXF or SVG file to the drawing"},
    Prompt{cmd::kExportDxf, "Export the curves as exact splines in a DXF file"},
    Prompt{cmd::kFileNew, "Start a new drawing;"},
    Prompt{cmd::kFileOpen, "Open a drawing;"},
    Prompt{cmd::kFileSave, "Save drawing;"},
    Prompt{cmd::kPrintSetup, "Change the printer and printing options\nPrint Setup"},
    Prompt{cmd::kPrint, "Print the active document\nPrint"},
    Prompt{cmd::kPrintDirect, "Print the active document using current options\nQuick Print"},
    Prompt{cmd::kPrintPreview, "Display full pages\nPrint Preview"},
    Prompt{cmd::kAppAbout, "Display program information, version number and copyright\nAbout"},
    Prompt{cmd::kAppExit, "Quit the application; prompts to save documents\nExit"},
    Prompt{cmd::kViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
    Prompt{cmd::kViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    Prompt{cmd::kEditUndo, "Take back the last change of the drawing"},
    Prompt{cmd::kEditRedo, "Make the change taken back last again"},
    Prompt{cmd::kSmoothLines, "Draw the screen with smoothed lines"},
    Prompt{cmd::kZoomIn, "Show the drawing larger\nZoom In"},
    Prompt{cmd::kZoomOut, "Show the drawing smaller\nZoom Out"},
    Prompt{cmd::kActualSize, "Show the drawing at its true size (100 %)\nActual Size"},
    Prompt{cmd::kFitSheet, "Show the whole sheet\nFit Sheet"},
    Prompt{cmd::kFitDrawing, "Show all curves\nFit Drawing"},
    Prompt{cmd::kCalibrateScreen,
           "Match the screen's scale to a ruler or a bank card\nCalibrate Screen"},
    Prompt{cmd::kEditCut, "Move the selected curve to the clipboard"},
    Prompt{cmd::kEditCopy, "Copy the selected curve to the clipboard"},
    Prompt{cmd::kEditPaste, "Insert the curves on the clipboard"},
    Prompt{cmd::kEditClear, "Delete the selected curve, or the current row of the curve data"},
    Prompt{cmd::kViewCurveData, "Show or hide the data of the selected curve"},
    Prompt{cmd::kSplitBezier, "Split the selected Bezier curve in two at a parameter"},
    Prompt{cmd::kRaiseDegree, "Give the selected Bezier curve one control point more"},
    Prompt{cmd::kToBezierPieces, "Replace the selected curve by one Bezier curve per piece"},
    Prompt{cmd::kNewNurbs,
           "Give in the control points of a new NURBS curve by left clicking and finish up the "
           "series by a right click"},
    Prompt{cmd::kToNurbs, "Replace the selected curve by the same curve as one NURBS curve"},
    Prompt{cmd::kInsertKnot, "Insert a knot into the selected NURBS curve; the curve stays"},
    Prompt{cmd::kRefineKnots,
           "Insert a knot in the middle of every span of the selected NURBS curve"},
    Prompt{cmd::kRemoveKnot, "Remove a knot of the selected NURBS curve within a tolerance"},
    Prompt{cmd::kSimplifyKnots,
           "Remove every knot of the selected NURBS curve the tolerance allows"},
    Prompt{cmd::kCurvatureComb,
           "Show or hide the curvature comb of the selected curve, or of all curves"},
    Prompt{cmd::kCombSettings, "Choose whose combs are drawn, their teeth and their scale"},
    Prompt{cmd::kContinuityMarks,
           "Show or hide the grade (G0, G1, G2) at every join of two curves"},
    Prompt{cmd::kCurvatureReadout,
           "Show the radius of curvature at the curve point under the mouse (or hold R)"},
    Prompt{cmd::kExportSvg, "Export the drawing as an SVG picture"},
    Prompt{cmd::kExportPdf, "Export the drawing as a PDF page"},
    Prompt{cmd::kExportPng, "Export the drawing as a PNG image (150 dpi)"},
    Prompt{cmd::kViewCurvaturePlot, "Show or hide the curvature plot of the selected curve"},
    Prompt{cmd::kViewConstruction,
           "Show or hide the construction of the selected curve at a parameter"},
    Prompt{cmd::kViewBasisFunctions,
           "Show or hide the blending functions of the selected curve's control points"},
    Prompt{cmd::kCompareParametrizations,
           "Show the selected interpolation or Roeschel curve with uniform, chordal and "
           "centripetal parameters"},
};

}  // namespace

// The span leads on to the item tables, so a caller can build the whole menu bar from it by
// walking the popups and then their items.
std::span<const MenuPopup> MainMenu() {
    return kMenu;
}

// A command with several keys comes up once per key, so a caller who wants all keys of a command
// has to go through the whole span.
std::span<const Accelerator> Accelerators() {
    return kAccelerators;
}

// The zeros are part of the span; a caller must test for them before looking up a command.
std::span<const int> ToolbarCommands() {
    return kToolbar;
}

// Searches the table from the front, which is short enough for that. For kPrint the result is
// "Print the active document\nPrint"; dividing it at the newline is left to the caller.
std::string_view CommandPrompt(int command) {
    for (const auto& p : kPrompts)
        if (p.command == command) return p.text;
    // The empty view has a null data pointer, so callers should go by its size and not treat it as
    // a C string.
    return {};
}

// Has the same form as ToolbarCommands, so the same code can fill both toolbars.
std::span<const int> ModeToolbarCommands() {
    return kModeToolbar;
}

}  // namespace lom
