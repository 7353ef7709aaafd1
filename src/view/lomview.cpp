// CLomView: construction, command dispatch, the mode state machine with point input, the
// toggles, the operation surface and the paint and print hooks.
#include "view/lomview.h"

#include <algorithm>

#include "geometry/linesegment.h"
#include "output/drawingpicture.h"
#include "view/commands.h"

namespace lom {

namespace {

// Stands in when a host cannot supply a surface, so that an operation never draws
// through a null pointer.
class NullSurface : public Surface {
  public:
    void SetMappingMode(int) override {}
    DeviceSize LogicalToDeviceSize(int, int) const override { return {}; }
    void SetViewportOrigin(int, int) override {}
    LogicalPoint DeviceToLogical(int x, int y) const override { return {x, y}; }
    void MoveTo(LogicalPoint) override {}
    void LineTo(LogicalPoint) override {}
    void SelectPen(RgbColor, int) override {}
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>&, RgbColor) override {}
};

constexpr int kInputSamples = 401;

}  // namespace

// The save dialog lives as long as the view, so that it proposes the name chosen last.
CLomView::CLomView(Host& host)
    : host_(host), saveDialog{"lom", "drawing", "Lom Files (*.lom)|*.lom||", "Save", 6} {}

CLomView::~CLomView() = default;

const std::vector<Curve>& CLomView::Curves() const {
    return curves;
}

const std::string& CLomView::FileName() const {
    return fileName;
}

bool CLomView::IsModified() const {
    return modified;
}

bool CLomView::OnCommand(int command) {
    switch (command) {
        case cmd::kNewInterpolation:
        case cmd::kNewBezier:
        case cmd::kNewBSpline:
        case cmd::kNewRoeschel:
        case cmd::kSettings:
        case cmd::kDragPoint:
        case cmd::kDragCurve:
        case cmd::kChangeWeight:
        case cmd::kDuplicateCurve:
        case cmd::kContinueBezier:
        case cmd::kDeleteCurve:
        case cmd::kRefresh:
        case cmd::kControlPolygons:
        case cmd::kGrid:
        case cmd::kFileNew:
        case cmd::kFileOpen:
        case cmd::kFileSave:
        case cmd::kSaveAs:
        case cmd::kExportEps:
            break;
        default:
            return false;
    }
    EndRunningDrag();
    switch (command) {
        case cmd::kNewInterpolation:
            OnNewCurve(Interpolation);
            break;
        case cmd::kNewBezier:
            OnNewCurve(Bezier);
            break;
        case cmd::kNewBSpline:
            OnNewCurve(BSpline);
            break;
        case cmd::kNewRoeschel:
            OnNewCurve(Roeschel);
            break;
        case cmd::kSettings:
            StartEditing(command, PickForSettings);
            break;
        case cmd::kDragPoint:
            StartEditing(command, DragPoint);
            break;
        case cmd::kDragCurve:
            StartEditing(command, DragCurve);
            break;
        case cmd::kChangeWeight:
            StartEditing(command, ChangeWeight);
            break;
        case cmd::kDuplicateCurve:
            StartEditing(command, DuplicateCurve);
            break;
        case cmd::kContinueBezier:
            StartEditing(command, ContinueBezier);
            break;
        case cmd::kDeleteCurve:
            StartEditing(command, DeleteCurve);
            break;
        case cmd::kRefresh:
            Refresh();
            break;
        case cmd::kControlPolygons:
            OnControlPolygons();
            break;
        case cmd::kGrid:
            OnGrid();
            break;
        case cmd::kFileNew:
            OnNewDrawing();
            break;
        case cmd::kFileOpen:
            OpenDrawing();
            break;
        case cmd::kFileSave:
            OnSave(false);
            break;
        case cmd::kSaveAs:
            OnSave(true);
            break;
        case cmd::kExportEps:
            ExportEps();
            break;
        default:
            break;
    }
    return true;
}

bool CLomView::IsCommandChecked(int command) const {
    if (command == cmd::kControlPolygons) return showPolygons;
    if (command == cmd::kGrid) return showGrid;
    return false;
}

void CLomView::AcquireSurface() {
    clientSurface = host_.AcquireSurface();
    if (!clientSurface) clientSurface = std::make_unique<NullSurface>();
    PrepareSurface(*clientSurface);
}

void CLomView::ReleaseSurface() {
    clientSurface.reset();
}

Surface& CLomView::Client() {
    if (!clientSurface) AcquireSurface();
    return *clientSurface;
}

void CLomView::Refresh() {
    host_.Refresh();
}

void CLomView::OnNewCurve(int kind) {
    lastInputIndex = -1;
    mode = kind;
    AcquireSurface();
    lastCommand = cmd::kNewInterpolation + kind - 1;
}

void CLomView::StartEditing(int command, int editMode) {
    if (!curves.empty()) {
        mode = editMode;
        if (editMode == ContinueBezier) continuationStep = 0;
        AcquireSurface();
    }
    lastCommand = command;
}

void CLomView::RepeatLastCommand() {
    switch (lastCommand) {
        case cmd::kSettings:
            StartEditing(lastCommand, PickForSettings);
            break;
        case cmd::kChangeWeight:
            StartEditing(lastCommand, ChangeWeight);
            break;
        case cmd::kDuplicateCurve:
            StartEditing(lastCommand, DuplicateCurve);
            break;
        case cmd::kDeleteCurve:
            StartEditing(lastCommand, DeleteCurve);
            break;
        case cmd::kNewInterpolation:
        case cmd::kNewBezier:
        case cmd::kNewBSpline:
        case cmd::kNewRoeschel:
            OnNewCurve(lastCommand - cmd::kNewInterpolation + 1);
            break;
        case cmd::kDragPoint:
            StartEditing(lastCommand, DragPoint);
            break;
        case cmd::kDragCurve:
            StartEditing(lastCommand, DragCurve);
            break;
        case cmd::kContinueBezier:
            StartEditing(lastCommand, ContinueBezier);
            break;
        default:
            break;
    }
}

void CLomView::OnLeftButtonDown(int deviceX, int deviceY) {
    EndRunningDrag();
    if (mode == Idle) return;
    const LogicalPoint point = Client().DeviceToLogical(deviceX, deviceY);
    if (mode > 0) {
        AddInputPointAt(point);
        return;
    }
    switch (mode) {
        case PickForSettings:
            PickSettingsAt(point);
            break;
        case DragPoint:
            StartPointDragAt(point);
            break;
        case DragCurve:
            StartCurveDragAt(point);
            break;
        case ChangeWeight:
            ChangeWeightAt(point);
            break;
        case DuplicateCurve:
            DuplicateCurveAt(point);
            break;
        case ContinueBezier:
            ContinueBezierAt(point);
            break;
        case DeleteCurve:
            DeleteCurveAt(point);
            break;
        default:
            break;
    }
}

void CLomView::OnRightButtonDown(int, int) {
    EndRunningDrag();
    if (mode > 0) {
        FinishInput();
    } else {
        RepeatLastCommand();
    }
}

void CLomView::OnMouseMove(int deviceX, int deviceY) {
    if (dragKind == PointDrag || dragKind == CurveDrag) DragTo(deviceX, deviceY);
}

void CLomView::OnLeftButtonUp(int, int) {
    if (dragKind > NoDrag) EndDrag();
}

void CLomView::AddInputPointAt(LogicalPoint point) {
    Vector2 w = viewport.ToWorld(point.x, point.y);
    SnapToGrid(w);
    const int i = lastInputIndex + 1;

    PointList3 grown(i + 1, RgbColor(Black), 0.025, 1);
    const int kept = std::min(i, inputPoints.count);
    for (int j = 0; j < kept; ++j) grown.At(j) = inputPoints.At(j);
    grown.At(i) = w.ToHomogeneous();

    Surface& s = Client();
    if ((mode == Bezier || mode == BSpline) && i > 0 && kept == i) {
        viewport.SelectPen(s, RgbColor(Black), 0.035);
        // The marker outline moved the pen; start the edge at the previous point again.
        viewport.MoveTo(s, inputPoints.At(i - 1).FromHomogeneous());
        viewport.LineTo(s, w);
        viewport.ReleasePen(s);
    }
    DrawMarkerNow(w, RgbColor(Black), RgbColor(White));
    if (mode == Bezier || mode == BSpline) viewport.MoveTo(s, w);

    inputPoints = std::move(grown);
    lastInputIndex = i;
}

void CLomView::FinishInput() {
    if (lastInputIndex >= 1 && inputPoints.count >= 2) {
        Curve curve(inputPoints, mode, kInputSamples, Uniform, 4, BeginToEnd, true, RgbColor(Black),
                    0.05);
        viewport.DrawCurve(Client(), curve);
        curves.push_back(std::move(curve));
        modified = true;
    } else if (lastInputIndex == 0 && inputPoints.count >= 1) {
        // Paint over the single point's marker.
        DrawMarkerNow(inputPoints.At(0).FromHomogeneous(), RgbColor(White), RgbColor(White));
    }
    mode = Idle;
    ReleaseSurface();
}

void CLomView::OnControlPolygons() {
    showPolygons = !showPolygons;
    for (Curve& c : curves) {
        if (c.showPolygon != showPolygons) modified = true;
        c.showPolygon = showPolygons;
    }
    Refresh();
}

void CLomView::OnGrid() {
    showGrid = !showGrid;
    Refresh();
}

void CLomView::OnPrepareDC(Surface& surface) {
    PrepareSurface(surface);
}

void CLomView::OnDraw(Surface& surface) {
    if (showGrid && !printing) DrawGrid(surface);
    DisplayList list;
    FillDisplayList(list);
    viewport.RenderDisplayList(surface, list);
}

void CLomView::OnBeginPrinting() {
    printing = true;
}

void CLomView::OnEndPrinting() {
    printing = false;
}

void CLomView::PrepareSurface(Surface& surface) const {
    ::lom::PrepareSurface(surface);
}

void CLomView::FillDisplayList(DisplayList& list) const {
    AddDrawing(list, curves);
}

void CLomView::DrawMarkerNow(Vector2 at, RgbColor outline, RgbColor fill) {
    const Marker marker(at, Circle, 1, outline, fill);
    viewport.DrawMarker(Client(), marker, 1, 1);
}

void CLomView::DrawControlPolygon(Surface& surface, const Curve& curve) {
    if (!curve.showPolygon) return;
    const int n = std::min(curve.lastIndex, curve.controlPoints.count - 1);
    if (n < 0) return;
    const bool closed = (curve.kind == BSpline || curve.kind == Roeschel) && curve.shape == Closed;
    PointList2 r(closed ? n + 2 : n + 1, curve.controlPoints.color, curve.controlPoints.lineWidth);
    for (int i = 0; i <= n; ++i) r.At(i) = curve.controlPoints.At(i).FromHomogeneous();
    if (closed) r.At(n + 1) = r.At(0);
    if (curve.kind == Bezier || curve.kind == BSpline) viewport.DrawPointList(surface, r);
    for (int i = 0; i <= n; ++i) {
        const Marker marker(r.At(i), Circle, 1, curve.color, RgbColor(White));
        viewport.DrawMarker(surface, marker, 1, 1);
    }
}

void CLomView::DrawPointsPolygon(Surface& surface, const PointList3& points, int kind, int shape) {
    const int n = points.count - 1;
    if (n < 0) return;
    const bool closed = (kind == BSpline || kind == Roeschel) && shape == Closed;
    PointList2 r(closed ? n + 2 : n + 1, points.color, points.lineWidth);
    for (int i = 0; i <= n; ++i) r.At(i) = points.At(i).FromHomogeneous();
    if (closed) r.At(n + 1) = r.At(0);
    if (kind == Bezier || kind == BSpline) viewport.DrawPointList(surface, r);
    for (int i = 0; i <= n; ++i) {
        const Marker marker(r.At(i), Circle, 1, points.color, RgbColor(White));
        viewport.DrawMarker(surface, marker, 1, 1);
    }
}

void CLomView::DrawGrid(Surface& surface) {
    const RgbColor major(120, 120, 120);
    const RgbColor minor(220, 220, 220);
    LineSegment line;
    for (int i = -16; i <= 15; ++i) {
        line.Set({-20.0, i + 0.5}, {20.0, i + 0.5}, minor, 0.035);
        viewport.DrawCurve(surface, line);
    }
    for (int i = -20; i <= 20; ++i) {
        line.Set({i + 0.5, -16.0}, {i + 0.5, 16.0}, minor, 0.035);
        viewport.DrawCurve(surface, line);
    }
    for (int i = -16; i <= 16; ++i) {
        line.Set({-20.0, static_cast<double>(i)}, {20.0, static_cast<double>(i)}, major,
                 i == 0 ? 0.05 : 0.035);
        viewport.DrawCurve(surface, line);
    }
    for (int i = -20; i <= 20; ++i) {
        line.Set({static_cast<double>(i), -16.0}, {static_cast<double>(i), 16.0}, major,
                 i == 0 ? 0.05 : 0.035);
        viewport.DrawCurve(surface, line);
    }
}

void CLomView::DrawCurveNow(const Curve& curve) {
    Surface& s = Client();
    viewport.DrawCurve(s, curve);
    DrawControlPolygon(s, curve);
}

void CLomView::SetCurveColors(Curve& curve, RgbColor color) {
    curve.color = color;
    curve.controlPoints.color = color;
    curve.groupPoints.color = color;
}

}  // namespace lom
