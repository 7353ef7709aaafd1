// "Divide" (N pieces of equal length, or a mark every L cm) and "Offset" (distance, side,
// tolerance). The dialogs read numbers only; the view refuses values the curve cannot take.
#pragma once

#include <QDialog>

#include "view/host.h"

class QLineEdit;
class QRadioButton;

namespace lom {

class DivideDlg : public QDialog {
    Q_OBJECT

  public:
    DivideDlg(const DivideDialogValues& initial, QWidget* parent);
    ~DivideDlg() override;

    const DivideDialogValues& Values() const { return values_; }
    void accept() override;

  private:
    DivideDialogValues values_;
    QRadioButton* byCount_ = nullptr;
    QRadioButton* byLength_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLineEdit* step_ = nullptr;
};

class OffsetDlg : public QDialog {
    Q_OBJECT

  public:
    OffsetDlg(const OffsetDialogValues& initial, QWidget* parent);
    ~OffsetDlg() override;

    const OffsetDialogValues& Values() const { return values_; }
    void accept() override;

  private:
    OffsetDialogValues values_;
    QLineEdit* distance_ = nullptr;
    QRadioButton* left_ = nullptr;
    QRadioButton* right_ = nullptr;
    QRadioButton* both_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
};

}  // namespace lom
