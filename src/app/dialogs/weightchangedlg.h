// "Change weight": the weight of one control point, limited to +-1000000.
#pragma once

#include "app/dialogs/valuedlg.h"

namespace lom {

class CWeightChangeDlg : public ValueDlg {
    Q_OBJECT

  public:
    CWeightChangeDlg(double weight, QWidget* parent);

    static constexpr double kMinWeight = -1000000.0;
    static constexpr double kMaxWeight = 1000000.0;

  protected:
    QString Check(double value) const override;
    QString NotANumberMessage() const override;
};

}  // namespace lom
