// The editor's controller: owns the drawing and all interaction state, receives commands
// by number and mouse events in device pixels, and talks to the platform only through
// Host and Surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "output/displaylist.h"
#include "output/viewport.h"
#include "view/host.h"

namespace lom {

class CLomView {
  public:
    explicit CLomView(Host& host);
    ~CLomView();
    CLomView(const CLomView&) = delete;
    CLomView& operator=(const CLomView&) = delete;

    // Every command the view handles (see view/commands.h); any other number is ignored
    // and false is returned.
    bool OnCommand(int command);
    // Check mark of a command's menu item ("Control polygons", "Grid").
    bool IsCommandChecked(int command) const;

    void OnLeftButtonDown(int deviceX, int deviceY);
    void OnRightButtonDown(int deviceX, int deviceY);
    void OnMouseMove(int deviceX, int deviceY);
    void OnLeftButtonUp(int deviceX, int deviceY);

    // Paint and print hooks: for every paint, page and preview page the host calls
    // OnPrepareDC and then OnDraw on the same surface.
    void OnPrepareDC(Surface& surface);
    void OnDraw(Surface& surface);
    void OnBeginPrinting();
    void OnEndPrinting();

    // Opens a drawing by path (a file named on the command line), with Open's messages.
    bool OpenDrawingPath(const std::string& path);
    // Asks whether to save unsaved changes; false when the user cancels (keep running).
    bool QueryClose();
    bool IsModified() const;

    const std::vector<Curve>& Curves() const;
    const std::string& FileName() const;

    // Read-only views of the interaction state, for the shell's status and for tests.
    int Mode() const { return mode; }
    int CurrentDragKind() const { return dragKind; }
    int ContinuationStep() const { return continuationStep; }
    bool AskFileName() const { return askFileName; }
    bool HoldsSurface() const { return clientSurface != nullptr; }

    // Picking: the curve nearest to a world point (its index, -1 when no curve lies within
    // 10000 units), and the control point nearest to it over all curves.
    struct ControlPointPick {
        int curve = -1;
        int point = -1;
    };
    int FindNearestCurve(Vector2 p) const;
    ControlPointPick FindNearestControlPoint(Vector2 p) const;

    // Drawing helpers of the hooks and the operations.
    void PrepareSurface(Surface& surface) const;
    void DrawControlPolygon(Surface& surface, const Curve& curve);
    // The control polygon and markers of a free list of points, in the list's colour.
    void DrawPointsPolygon(Surface& surface, const PointList3& points, int kind, int shape);
    void DrawGrid(Surface& surface);
    // Every curve with its control polygon and markers; leaves the interaction state alone.
    void FillDisplayList(DisplayList& list) const;

  private:
    enum InteractionMode : int {
        Idle = 0,
        PickForSettings = -1,
        DragPoint = -2,
        DragCurve = -3,
        ChangeWeight = -4,
        DuplicateCurve = -5,
        ContinueBezier = -6,
        DeleteCurve = -7,
    };
    enum DragKind : int { NoDrag = 0, PointDrag = 1, CurveDrag = 2 };

    // The dragged curve's settings, kept to recompute it when the drag ends.
    struct DragSettings {
        int kind = 0;
        int sampleCount = 0;
        int parametrization = 0;
        int order = 0;
        int shape = 0;
        double lineWidth = 0.0;
        bool showPolygon = true;
    };

    void AcquireSurface();
    void ReleaseSurface();
    // The operation surface; acquired on demand when an earlier operation let it go.
    Surface& Client();
    void Refresh();

    void OnNewCurve(int kind);
    void StartEditing(int command, int editMode);
    void RepeatLastCommand();
    void OnControlPolygons();
    void OnGrid();
    void OnNewDrawing();
    void AddInputPointAt(LogicalPoint point);
    void FinishInput();

    void SnapToGrid(Vector2& p) const;
    void PickSettingsAt(LogicalPoint point);
    void StartPointDragAt(LogicalPoint point);
    void StartCurveDragAt(LogicalPoint point);
    void BeginDrag(int curveIndex, int kindOfDrag);
    void DragTo(int deviceX, int deviceY);
    void EndDrag();
    // A command or press that arrives while a drag runs ends the drag first, as its
    // release would: until then the dragged curve is painted white in the model.
    void EndRunningDrag();
    void ChangeWeightAt(LogicalPoint point);
    void DuplicateCurveAt(LogicalPoint point);
    void DeleteCurveAt(LogicalPoint point);
    void EndPickWithoutCurve();
    void ContinueBezierAt(LogicalPoint point);
    void CompleteContinuationIfDone();
    void RemoveCurveAt(int index);
    void ReplaceDrawing(std::vector<Curve> drawing);

    // Draws a curve and its control polygon on the operation surface.
    void DrawCurveNow(const Curve& curve);
    void DrawMarkerNow(Vector2 at, RgbColor outline, RgbColor fill);
    static void SetCurveColors(Curve& curve, RgbColor color);

    void OnSave(bool askForName);
    bool SaveDrawing();
    bool OpenDrawing();
    bool ExportEps();
    // True when the drawing may be replaced: nothing unsaved, or the user saved it or
    // chose to discard it.
    bool ConfirmDiscard();
    bool LoadDrawing(const std::string& path);

    Host& host_;

    std::unique_ptr<Surface> clientSurface;
    Viewport viewport;
    std::vector<Curve> curves;
    int mode = Idle;
    int lastCommand = 0;
    int dragKind = NoDrag;
    int pickedIndex = 0;
    Vector2 dragAnchor;
    Vector2 dragPosition;
    Vector2 dragDelta;
    // Index into `curves` of the curve the running operation works on, -1 for none: an
    // index survives the vector growing, and removals adjust it.
    int currentCurve = -1;
    PointList3 inputPoints{0, RgbColor(Black), 0.05};
    int lastInputIndex = -1;
    int continuationStep = 0;
    bool showPolygons = true;
    bool showGrid = false;
    bool printing = false;
    double gridSpacing = 0.5;
    RgbColor dragColor{255, 255, 255};
    PointList3 dragPoints{0, RgbColor(Black), 0.05};
    DragSettings dragSettings;
    double dragWeight = 1.0;
    std::int64_t lastRedrawTime = 0;
    bool askFileName = true;
    std::string fileName;
    FileDialogSpec saveDialog;
    // The drawing differs from what was last saved, opened or started new.
    bool modified = false;
};

}  // namespace lom
