// "Knot tolerance": how far a knot removal may move the curve, in cm (0 to 1000).
#pragma once

#include "app/dialogs/valuedlg.h"

namespace lom {

class ToleranceDlg : public ValueDlg {
    Q_OBJECT

  public:
    ToleranceDlg(double toleranceCm, QWidget* parent);

    static constexpr double kMaxTolerance = 1000.0;

  protected:
    QString Check(double value) const override;
    QString NotANumberMessage() const override;
};

}  // namespace lom
