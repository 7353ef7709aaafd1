/*
 * Converts between numbers and the text of dialog fields in one fixed notation, and reports bad
 * fields.
 */
#include "app/dialogs/numbertext.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <cmath>

namespace lom {

namespace {
// Without this option the C locale takes a comma as a group separator, and "1,234" would read as
// 1234 instead of being refused.
QLocale Reader() {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}
}  // namespace

QString FormatNumber(double value) {
    return QString::number(value, 'g', 15);
}

std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    const double value = Reader().toDouble(text.trimmed(), &ok);
    // Infinities and NaN are refused here, so the callers' range checks only meet finite numbers.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(const QString& text) {
    bool ok = false;
    const int value = Reader().toInt(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

void RejectField(QDialog& dialog, QLineEdit& field, const QString& message) {
    QMessageBox::warning(&dialog, QStringLiteral("lom"), message);
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}

}  // namespace lom
