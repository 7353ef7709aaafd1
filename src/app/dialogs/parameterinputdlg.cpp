/*
 * Supplies ValueDlg with the title, layout and label for entering p; Check() returns an empty
 * message for every number, so it sets no range.
 */
#include "app/dialogs/parameterinputdlg.h"

namespace lom {

CParameterInputDlg::CParameterInputDlg(double parameter, QWidget* parent)
    : ValueDlg({"Parameter input", 124, 47, QRect(54, 6, 42, 12), QRect(6, 24, 50, 14),
                QRect(66, 24, 48, 14), "p =", QRect(24, 6, 30, 8)},
               parameter, parent) {}

QString CParameterInputDlg::Check(double) const {
    return {};
}

QString CParameterInputDlg::NotANumberMessage() const {
    return QStringLiteral("Please enter a number for p.");
}

}  // namespace lom
