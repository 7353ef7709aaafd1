// Numbers as the dialogs show and read them: at most 15 significant digits without
// trailing zeros, read back in the C locale so a drawing behaves the same everywhere.
#pragma once

#include <QString>
#include <optional>

class QDialog;
class QLineEdit;

namespace lom {

QString FormatNumber(double value);
// A finite number, surrounding blanks allowed; nullopt for anything else.
std::optional<double> ParseNumber(const QString& text);
// A whole number in int range; "4.0" or "4x" is not one.
std::optional<int> ParseInteger(const QString& text);

// Rejected input: tells the user why, puts the focus back into the field and selects its
// text so the next keystroke replaces it. The dialog stays open.
void RejectField(QDialog& dialog, QLineEdit& field, const QString& message);

}  // namespace lom
