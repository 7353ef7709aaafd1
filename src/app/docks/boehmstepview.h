// Boehm's step of a knot insertion as the construction dock shows it: the old control
// polygon dashed, the new one solid beside it, each new point on its old leg with its ratio,
// and a line of text with the knot, its span and multiplicity.
#pragma once

#include <QWidget>
#include <optional>

#include "analysis/knots.h"

namespace lom {

class BoehmStepView : public QWidget {
    Q_OBJECT

  public:
    explicit BoehmStepView(QWidget* parent = nullptr);

    // None clears the view.
    void SetStep(std::optional<KnotInsertion> step);
    const std::optional<KnotInsertion>& Step() const { return step_; }
    // "t = 0.4 in span 4 (multiplicity 0 → 1); ratios 0.6, 0.4, 0.2".
    QString Caption() const;

    QSize sizeHint() const override { return {320, 160}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<KnotInsertion> step_;
};

}  // namespace lom
