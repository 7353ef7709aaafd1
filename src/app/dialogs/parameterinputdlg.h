// "Parameter input": the parameter p of a Bezier continuation, any number.
#pragma once

#include "app/dialogs/valuedlg.h"

namespace lom {

class CParameterInputDlg : public ValueDlg {
    Q_OBJECT

  public:
    CParameterInputDlg(double parameter, QWidget* parent);

  protected:
    QString Check(double value) const override;
    QString NotANumberMessage() const override;
};

}  // namespace lom
