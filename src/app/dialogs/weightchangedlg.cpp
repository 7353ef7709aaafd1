/*
 * Supplies the layout and the range of a one-number dialog for a weight; parsing and the OK
 * handling are inherited.
 */
#include "app/dialogs/weightchangedlg.h"

namespace lom {

CWeightChangeDlg::CWeightChangeDlg(double weight, QWidget* parent)
    : ValueDlg({"Change weight", 124, 53, QRect(54, 6, 54, 12), QRect(12, 30, 42, 14),
                QRect(66, 30, 48, 14), "Weight =", QRect(18, 6, 30, 8)},
               weight, parent) {}

QString CWeightChangeDlg::Check(double value) const {
    // Zero and negative weights pass, as do both limits; a NaN fails the comparisons and gets the
    // message.
    if (value >= kMinWeight && value <= kMaxWeight) return {};
    return NotANumberMessage();
}

QString CWeightChangeDlg::NotANumberMessage() const {
    return QStringLiteral("Please enter a number from -1000000 to 1000000 for the weight.");
}

}  // namespace lom
