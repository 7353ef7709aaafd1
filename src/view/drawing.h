// The drawing the editor works on: its curves, their history, the revision that grows with
// every change, and the limits of one drawing. An edit is described as replacements,
// insertions and removals and applied here in one place: the limits are checked on what
// the edit changes, the history records it, the revision grows, and the caller learns
// which curves changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "text/result.h"
#include "view/exactnumber.h"
#include "view/history.h"
#include "view/host.h"

namespace lom {

// How far from the origin a point of a drawing may lie, in cm: as far as a value can be typed.
// Edits that compute points (continuations, conversions, imports) are held to it.
inline constexpr double kDrawingReach = kMaxTypedValue;

// A finite point within kDrawingReach of both axes.
bool WithinReach(Vector2 p);

// The largest coordinate magnitude of a curve's points (infinity for a point that is no
// finite number).
double ReachOf(const Curve& curve);

// One change of the drawing as the Edit menu names it. Operations apply in the order they
// were added; each index is the slot at the time its operation applies.
class DrawingEdit {
  public:
    explicit DrawingEdit(std::string name) : name_(std::move(name)) {}
    DrawingEdit& Replace(int index, Curve curve);
    DrawingEdit& Insert(int index, Curve curve);
    DrawingEdit& Remove(int index);
    // The "Control polygons" toggle, undone and redone with the curves it set.
    DrawingEdit& SetPolygons(bool before, bool after);
    // What the user is told when the limits refuse the edit: "<refusal>: <reason>."
    DrawingEdit& RefusedAs(std::string refusal);

    const std::string& Name() const { return name_; }

  private:
    friend class Drawing;
    enum class Op { Replace, Insert, Remove };
    struct Step {
        Op op;
        int index;
        std::optional<Curve> curve;
    };
    std::string name_;
    std::string refusal_ = "The change was not made";
    std::vector<Step> ops_;
    std::optional<bool> polygonsBefore_;
    std::optional<bool> polygonsAfter_;
};

class Drawing {
  public:
    const std::vector<Curve>& Curves() const { return curves_; }
    const History& GetHistory() const { return history_; }
    std::uint64_t Revision() const { return revision_; }
    bool IsModified() const { return history_.IsModified(); }
    void MarkSaved() { history_.MarkSaved(); }

    // Applies `edit` and records it as one step, which it returns (null for an edit without
    // operations: nothing changed); nothing changes and the message says why when the
    // drawing would exceed its limits or an index is out of range.
    Result<const HistoryStep*> Apply(DrawingEdit edit);
    // Takes the last step back (or makes the next one again): the step, or null when there
    // is none.
    const HistoryStep* Undo();
    const HistoryStep* Redo();
    // A drawing read from a file: its history starts anew.
    void Reset(std::vector<Curve> curves);

  private:
    std::vector<Curve> curves_;
    History history_;
    std::uint64_t revision_ = 1;
    // The sample counts of every curve together, kept with each change, so that an edit's
    // limit check costs what the edit changes.
    std::uint64_t samples_ = 0;
};

// What a recorded step did, as the host hears it: after Apply or Redo (`undone` false) or
// Undo.
Host::DrawingChange ChangeOf(const HistoryStep& step, bool undone);

}  // namespace lom
