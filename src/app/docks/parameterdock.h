// A dock that sets the parameter t of the selected curve: a slider over the curve's range, a
// number field, and Play, which runs t through the range in an adjustable time, once or in
// a loop. While the drawing waits for a split, a button splits at t.
#pragma once

#include <QDockWidget>
#include <optional>

#include "analysis/knots.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QTimer;

namespace lom {

class BoehmStepView;

class ParameterDock : public QDockWidget {
    Q_OBJECT

  public:
    // Slider positions over the range.
    static constexpr int kSteps = 1000;
    // Time between two steps of Play.
    static constexpr int kTickMs = 40;

    explicit ParameterDock(QWidget* parent = nullptr);

    // The range of the selected curve (tEnd may be below tStart); t is held inside it.
    void SetRange(double tStart, double tEnd);
    // Sets t without reporting it.
    void SetParameter(double t);
    double Parameter() const { return t_; }

    // Seconds Play takes for the whole range.
    void SetPassSeconds(double seconds);
    double PassSeconds() const;
    void SetLooping(bool loop);
    bool Looping() const;

    void SetPlaying(bool play);
    bool Playing() const;
    // One step of Play, as its timer makes it.
    void Step();

    QSlider* Slider() const { return slider_; }
    QDoubleSpinBox* Field() const { return field_; }
    QPushButton* PlayButton() const { return play_; }

    // Shows the split button (Split at t runs).
    void SetSplitting(bool splitting);
    QPushButton* SplitButton() const { return split_; }
    // Insert Knot runs: Boehm's step at t and a button that inserts it; none hides both.
    void SetKnotStep(std::optional<KnotInsertion> step);
    QPushButton* InsertKnotButton() const { return insertKnot_; }
    BoehmStepView* KnotStepView() const { return knotStep_; }

  signals:
    void parameterChanged(double t);
    // The split button was pressed.
    void splitRequested();
    // The Insert Knot button was pressed.
    void insertKnotRequested();

  private:
    // Sets t, moves the slider and the field, and reports it when `report`.
    void Move(double t, bool report);
    double Fraction() const;

    double tStart_ = 0.0;
    double tEnd_ = 1.0;
    double t_ = 0.0;
    bool updating_ = false;
    QSlider* slider_ = nullptr;
    QDoubleSpinBox* field_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* split_ = nullptr;
    QPushButton* insertKnot_ = nullptr;
    BoehmStepView* knotStep_ = nullptr;
    QDoubleSpinBox* pass_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace lom
