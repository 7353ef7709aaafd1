// "Comb Settings": whose combs are drawn (the selected curve, or every curve), how many
// teeth each has, and their scale (fitted so that the longest tooth is 2 cm, or a number
// of cm per 1/cm). The dialog only collects values; the view applies them.
#pragma once

#include <QDialog>

#include "view/host.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lom {

// The largest fixed scale the dialog takes, in cm per 1/cm.
inline constexpr double kMaxCombScale = 1e6;

class CombSettingsDlg : public QDialog {
    Q_OBJECT

  public:
    CombSettingsDlg(const CombDialogValues& initial, QWidget* parent);
    ~CombSettingsDlg() override;

    // The accepted values; meaningful after exec() returned Accepted.
    const CombDialogValues& Values() const { return values_; }

    void accept() override;

  private:
    CombDialogValues values_;
    QRadioButton* selectedCurve_ = nullptr;
    QRadioButton* everyCurve_ = nullptr;
    QSpinBox* teeth_ = nullptr;
    QRadioButton* fitted_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QLineEdit* scale_ = nullptr;
};

}  // namespace lom
