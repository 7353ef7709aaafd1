// Command numbers of the menu, toolbar and accelerators.
#pragma once

namespace lom::cmd {

inline constexpr int kSettings = 32771;
inline constexpr int kDragPointPrompt = 32772;  // string only, no menu item
inline constexpr int kDragCurvePrompt = 32773;  // string only, no menu item
inline constexpr int kChangeWeight = 32774;
inline constexpr int kDuplicateCurve = 32775;
inline constexpr int kContinuationPrompt = 32776;  // string only, no menu item
inline constexpr int kDeleteCurve = 32777;
inline constexpr int kRefresh = 32778;
inline constexpr int kControlPolygons = 32779;
inline constexpr int kNewInterpolation = 32780;
inline constexpr int kNewBezier = 32781;
inline constexpr int kNewBSpline = 32782;
inline constexpr int kNewRoeschel = 32783;
inline constexpr int kDragPoint = 32785;
inline constexpr int kDragCurve = 32786;
inline constexpr int kContinueBezier = 32787;
inline constexpr int kSaveAs = 32791;
inline constexpr int kExportEps = 32792;
inline constexpr int kGrid = 32795;
inline constexpr int kSmoothLines = 32796;  // the shell's: antialiasing of the screen
// The shell's: zoom, position and calibration belong to the window.
inline constexpr int kZoomIn = 32797;
inline constexpr int kZoomOut = 32798;
inline constexpr int kActualSize = 32799;
inline constexpr int kFitSheet = 32800;
inline constexpr int kFitDrawing = 32801;
inline constexpr int kCalibrateScreen = 32802;
// The Curve menu: exact conversions of the selected curve.
inline constexpr int kSplitBezier = 32900;
inline constexpr int kRaiseDegree = 32901;
inline constexpr int kToBezierPieces = 32902;
// The knot vector of NURBS curves (kind 8), and the conversion into one.
inline constexpr int kToNurbs = 32903;
inline constexpr int kInsertKnot = 32904;
inline constexpr int kRefineKnots = 32905;
inline constexpr int kRemoveKnot = 32906;
inline constexpr int kSimplifyKnots = 32907;
inline constexpr int kNewNurbs = 32908;
inline constexpr int kCurvatureComb = 32803;
// The three parametrizations of the selected interpolation or Roeschel curve.
inline constexpr int kCompareParametrizations = 32820;
// The comb's settings dialog and the other curvature displays.
inline constexpr int kCombSettings = 32804;
inline constexpr int kContinuityMarks = 32805;
inline constexpr int kCurvatureReadout = 32806;
// Exports of the drawing as shown.
inline constexpr int kExportSvg = 32812;
inline constexpr int kExportPdf = 32813;
inline constexpr int kExportPng = 32814;
// The File menu: curves of other programs' files in, the drawing out as DXF.
inline constexpr int kImport = 32810;
inline constexpr int kExportDxf = 32811;

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kEditClear = 57632;  // Delete: removes the selected curve
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kViewCurveData = 59394;  // the shell's: the curve data panel
// The shell's: the curvature plot and the parameter dock.
inline constexpr int kViewCurvaturePlot = 59395;
inline constexpr int kViewConstruction = 59396;
inline constexpr int kViewBasisFunctions = 59397;  // the shell's: the basis plot dock

}  // namespace lom::cmd
