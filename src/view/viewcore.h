// What every part of the editor's controller shares: the host, the drawing with its one
// edit path, the selection, the window's mapping and operation surface, the drag's live
// curve, picking, the grid and the status line. The mode machine, the overlays and the
// actions work on it; CLomView owns it and routes to them.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interchange/import.h"
#include "output/viewport.h"
#include "view/drawing.h"
#include "view/host.h"
#include "view/memo.h"
#include "view/pickindex.h"
#include "view/selection.h"

namespace lom {

// The mouse cursor the shell should show over the drawing area.
enum class ViewCursor { Arrow, Cross, PointingHand, Dragging };

enum class Repaint { Later, Now };

// A control point of a curve, as a pick finds it.
struct ControlPointPick {
    int curve = -1;
    int point = -1;
};

class ViewCore {
  public:
    explicit ViewCore(Host& platform) : host(platform) {}

    // The one edit path: applies `edit` to the drawing (limits checked on the change only),
    // records it, moves the selection and the current curve, and tells the host (the
    // picture, the change, the selection when it moved). A refusal changes nothing and
    // returns the message, which the caller shows as its command shows messages.
    Result<> Apply(DrawingEdit edit, Repaint repaint = Repaint::Later);
    // Undo and Redo, told to the host the same way.
    void Undo();
    void Redo();
    // A whole new drawing (a file was read): nothing of the old one survives.
    void ResetDrawing(std::vector<Curve> curves);

    const std::vector<Curve>& Curves() const { return drawing.Curves(); }
    void Select(int index);
    // The selected curve as the screen shows it (where a drag has it); null for none.
    const Curve* SelectedCurve() const;
    // The curve as shown: where a drag has it.
    const Curve& ShownCurve(int index) const;
    std::uint64_t ChangeCount() const { return drawing.Revision() + dragSteps; }

    // The operation surface; acquired on demand when an earlier operation let it go.
    void AcquireSurface();
    void ReleaseSurface() { surface.reset(); }
    Surface& Client();
    Vector2 DeviceToWorld(int deviceX, int deviceY);
    void PictureChanged() { host.Invalidate(); }
    void OverlayChanged() { host.UpdateOverlay(); }
    void StateChanged() { host.StateChanged(); }

    // 3 mm on the screen, in world units; what screen sizes are scaled by (1 on paper).
    double PickRadius() const;
    double ScreenScale() const;
    void SnapToGrid(Vector2& p) const;

    // Picking: the curves (or control points) within the pick radius of p, nearest first;
    // ties keep the drawing's order. The cycling picks take the next candidate when a
    // click comes again at the same place.
    std::vector<int> CurvesNear(Vector2 p) const;
    std::vector<ControlPointPick> ControlPointsNear(Vector2 p) const;
    int CycleCurvePick(Vector2 p);
    ControlPointPick CycleControlPointPick(Vector2 p);

    // Drawing helpers shared by the hooks, the modes and the overlays. The control polygon
    // and markers of a list of points follow output's one rule (ControlPolygonFor).
    void DrawPointsPolygon(Surface& s, const PointList3& points, CurveKind kind, CurveShape shape);
    void DrawControlPolygon(Surface& s, const Curve& curve);
    void DrawCurveIn(Surface& s, const Curve& curve, RgbColor color, bool withPolygon);
    void DrawMarkerAt(Surface& s, Vector2 at, RgbColor outline, RgbColor fill);
    // Every curve with its control polygon and markers, but the one a drag holds (the
    // overlay draws it where the mouse has it).
    void FillDrawing(DisplayList& list, double markerSize) const;

    Host& host;
    Drawing drawing;
    Selection selection;
    // Grows with every change of the selection, for what goes with the selected curve.
    std::uint64_t selectionEpoch = 0;
    Viewport viewport;
    std::unique_ptr<Surface> surface;
    std::string statusMessage;
    ViewCursor cursor = ViewCursor::Arrow;
    bool showPolygons = true;
    bool showGrid = false;
    double gridSpacing = 0.5;
    bool printing = false;
    bool onPage = false;
    // A drag: 1 a point, 2 a curve; the curve as it was and as it follows the mouse.
    int dragKind = 0;
    std::optional<Curve> dragOriginal;
    std::optional<Curve> dragLive;
    std::uint64_t dragSteps = 0;
    // Imports the user cancelled still read to their end on their thread; they are waited
    // for here at the latest, and their curves dropped.
    std::vector<std::future<ImportResult>> cancelledImports;

  private:
    void Notify(const Host::DrawingChange& change, Repaint repaint, int selectedBefore,
                int currentBefore);

    // The pick grid of the drawing at a revision, rebuilt by the first pick after a change.
    Memo<std::uint64_t, PickIndex> pickIndex_;
    struct LastPick {
        Vector2 at;
        std::uint64_t revision = 0;
        int rank = -1;
        bool points = false;
    } lastPick_;
};

}  // namespace lom
