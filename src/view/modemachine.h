// The modes of the editor: point entry of a new curve, the picking commands (settings,
// weight, duplicate, delete), the point and curve drags, the Bezier continuation and the
// split at a clicked parameter. It takes the mouse and keys in world coordinates, changes
// the drawing only through ViewCore's edit path and draws what moves on the overlay.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/geometrymode.h"
#include "view/viewcore.h"

namespace lom {

// Keys the view reacts to; the shell maps its own key codes onto these.
enum class ViewKey { Escape, Enter, Backspace, NextCurve, PreviousCurve };

class ModeMachine {
  public:
    enum Mode : int {
        Idle = 0,
        // 1 to 4: point entry of a curve of that kind.
        PickForSettings = -1,
        DragPoint = -2,
        DragCurve = -3,
        ChangeWeight = -4,
        DuplicateCurve = -5,
        ContinueBezier = -6,
        DeleteCurve = -7,
        SplitAtClick = -8,
        // Kind 8 (view/knotmode.cpp): a knot inserted where the mouse or slider has t, a
        // knot removed where a click picks its tick.
        InsertKnotAt = -9,
        RemoveKnotPick = -10,
        MeasureLength = -11,
        TrimPiece = -12,
    };
    enum DragKind : int { NoDrag = 0, PointDrag = 1, CurveDrag = 2 };

    explicit ModeMachine(ViewCore& core) : geometry(core), core_(core) {}

    // Point entry of a new curve; a picking mode or drag of `command` (an empty drawing
    // has nothing to pick: the command is remembered and nothing runs).
    void StartEntry(CurveKind kind);
    void StartPicking(int command, Mode mode);
    // The split mode of the selected Bezier curve, at `at` to begin with.
    void StartSplit(std::optional<double> at);
    // Ends a running mode, the continuation with it; ends a drag as its release would.
    void Cancel();
    void EndRunningDrag();

    void LeftDown(Vector2 w);
    // True when the right click asks for the last command again (no mode took it).
    bool RightDown();
    void MoveTo(Vector2 w);
    void LeftUp();
    bool Key(ViewKey key);
    bool AddTypedPoint(Vector2 w);
    void AskSplitParameter();
    void DrawOverlay(Surface& s);

    int CurrentMode() const { return mode_; }
    // The command whose mode runs (0 when idle); a drag counts as its command.
    int ActiveCommand() const;
    int LastCommand() const { return lastCommand_; }
    int ContinuationStep() const { return continuationStep_; }
    bool InSplitMode() const { return mode_ == SplitAtClick; }
    double SplitParameter() const { return splitAt_; }
    void SetSplitParameter(double t);

    // Insert Knot and Remove Knot on the selected NURBS curve (view/knotmode.cpp).
    void StartInsertKnot(std::optional<double> at);
    void StartRemoveKnot();
    bool InInsertKnotMode() const { return mode_ == InsertKnotAt; }
    double KnotParameter() const { return knotAt_; }
    void SetKnotParameter(double t);
    // Inserts t once into the selected curve (one step); a refusal is shown.
    void InsertKnotNow();
    // Removes the knot t of the selected curve within a tolerance the dialog asks for.
    void RemoveKnotOfSelected(double t);
    // The tolerance dialog, offering the last tolerance accepted (0.001 cm at first).
    std::optional<double> AskKnotTolerance();

    // Measure, the intersection points and Trim (view/geometrymode).
    GeometryTools geometry;

  private:
    // What the overlay shows of a picked curve or point while a question or dialog is up.
    struct Highlight {
        int curve = -1;                // drawn in yellow
        std::vector<Vector2> markers;  // red on yellow
        std::vector<Vector2> leg;      // the computed leg of a continuation, yellow
    };

    CurveKind InputKind() const { return static_cast<CurveKind>(mode_); }
    void ResetInput();
    void AppendInputPoint(Vector2 w);
    void RebuildLiveCurve();
    void FinishInput();
    void ReportMiss(bool points);
    // The curve under w, highlighted, or -1 after the miss is reported.
    int PickHighlighted(Vector2 w);
    void UpdateCursorAt(Vector2 w);
    // Applies an edit of a mode's pick; a refusal is shown in a message. False when refused.
    bool Apply(DrawingEdit edit, Repaint repaint = Repaint::Later);
    // Applies an edit that makes or moves the curve at `index` and selects it, so that the
    // data panel shows what was just made.
    void ApplyAndSelect(DrawingEdit edit, int index, Repaint repaint = Repaint::Later);

    void PickSettingsAt(Vector2 w);
    void StartPointDragAt(Vector2 w);
    void StartCurveDragAt(Vector2 w);
    void BeginDrag(int curveIndex, int kindOfDrag);
    void DragTo(Vector2 w);
    void EndDrag();
    void CancelDrag();
    void ChangeWeightAt(Vector2 w);
    void DuplicateCurveAt(Vector2 w);
    void DeleteCurveAt(Vector2 w);

    // The continuation (continuation.cpp).
    void ContinueBezierAt(Vector2 w);
    void CompleteContinuationIfDone();
    void EndContinuation();

    // The split at a clicked parameter.
    void SplitMoveTo(Vector2 w);
    void SplitClickAt(Vector2 w);
    void SplitSelectedAt(double t);

    // Insert and remove knots (knotmode.cpp).
    const Curve* SelectedNurbs();
    void KnotMoveTo(Vector2 w);
    void KnotClickAt(Vector2 w);
    void RemoveKnotClickAt(Vector2 w);
    void DrawKnotOverlay(Surface& s);

    ViewCore& core_;
    int mode_ = Idle;
    int lastCommand_ = 0;
    int pickedIndex_ = 0;
    Vector2 dragAnchor_;
    PointList3 inputPoints_{0, RgbColor(Black), 0.05};
    int lastInputIndex_ = -1;
    // The curve of the points entered so far (from the second point on) and the mouse.
    std::optional<Curve> liveCurve_;
    std::optional<Vector2> mouseWorld_;
    int continuationStep_ = 0;
    double splitAt_ = 0.5;
    double knotAt_ = 0.5;
    // The tolerance of the last knot removal, offered again by the next one (cm).
    double knotTolerance_ = 0.001;
    Highlight highlight_;
};

}  // namespace lom
