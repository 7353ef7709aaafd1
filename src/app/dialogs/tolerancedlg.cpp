/*
 * Supplies the layout and the range of a one-number dialog; the base class parses the text and
 * asks Check() whether the number will do.
 */
#include "app/dialogs/tolerancedlg.h"

namespace lom {

ToleranceDlg::ToleranceDlg(double toleranceCm, QWidget* parent)
    : ValueDlg({"Knot tolerance", 150, 53, QRect(80, 6, 54, 12), QRect(24, 30, 50, 14),
                QRect(86, 30, 50, 14), "Distance (cm):", QRect(12, 6, 64, 8)},
               toleranceCm, parent) {}

QString ToleranceDlg::Check(double value) const {
    // Both ends are allowed, and a NaN fails the comparisons, so it is refused.
    if (value >= 0.0 && value <= kMaxTolerance) return {};
    return NotANumberMessage();
}

QString ToleranceDlg::NotANumberMessage() const {
    return QStringLiteral("Please enter a distance from 0 to 1000 cm.");
}

}  // namespace lom
