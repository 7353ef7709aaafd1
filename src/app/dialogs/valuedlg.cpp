/*
 * Builds a fixed-size modal dialog from a table of rectangles and holds one number. The
 * constructor stores the initial value and shows it in the field; accept() replaces the stored
 * value only once the text has parsed and the subclass's Check() has returned an empty string.
 * StartTyped() swaps the shown text without touching the stored number.
 */
#include "app/dialogs/valuedlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/dialogunits.h"
#include "app/dialogs/numbertext.h"

namespace lom {

namespace {
QRect Scaled(const DialogUnits& du, const QRect& r) {
    return du.Rect(r.x(), r.y(), r.width(), r.height());
}
}  // namespace

ValueDlg::ValueDlg(const Layout& layout, double initial, QWidget* parent)
    : QDialog(parent), value_(initial) {
    setWindowTitle(QString::fromLatin1(layout.caption));
    setModal(true);
    const DialogUnits du(*this);
    setFixedSize(du.Size(layout.width, layout.height));

    edit_ = new QLineEdit(FormatNumber(initial), this);
    edit_->setObjectName(QStringLiteral("valueEdit"));
    edit_->setGeometry(Scaled(du, layout.edit));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(Scaled(du, layout.ok));
    // As the default button it also takes the Enter key, so Enter goes through the same checks as
    // a click.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(Scaled(du, layout.cancel));
    auto* label = new QLabel(QString::fromLatin1(layout.labelText), this);
    label->setGeometry(Scaled(du, layout.label));

    connect(ok, &QPushButton::clicked, this, &ValueDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ValueDlg::reject);
    edit_->setFocus();
    edit_->selectAll();
}

ValueDlg::~ValueDlg() = default;

void ValueDlg::StartTyped(const QString& text) {
    edit_->setText(text);
    // Kept for setVisible(): the selection cleared here comes back when the dialog is shown and
    // has to be cleared again.
    typed_ = true;
    PlaceAfterTyped();
}

void ValueDlg::PlaceAfterTyped() {
    edit_->deselect();
    edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
}

void ValueDlg::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing gives the field the focus as a Tab would, which selects all of it: the next key
    // would replace what was typed.
    if (visible && typed_) PlaceAfterTyped();
}

// A refused entry returns before QDialog::accept(), so the dialog stays open and value_ keeps its
// earlier number; cancelling therefore leaves the initial value.
void ValueDlg::accept() {
    const auto value = ParseNumber(edit_->text());
    if (!value) {
        RejectField(*this, *edit_, NotANumberMessage());
        return;
    }
    if (const QString problem = Check(*value); !problem.isEmpty()) {
        RejectField(*this, *edit_, problem);
        return;
    }
    value_ = *value;
    QDialog::accept();
}

}  // namespace lom
