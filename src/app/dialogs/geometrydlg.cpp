/*
 * Runs two modal dialogs that follow one pattern: the constructor fills the widgets from the
 * initial values, and accept() parses the fields, reports the first bad one and stays open, or
 * stores the result in values_ and closes. values_ is replaced as a whole after the checks, so a
 * refused input or Cancel leaves the starting values in place. The two share helpers for the
 * button box and for a labelled row.
 */
#include "app/dialogs/geometrydlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/numbertext.h"

namespace lom {

namespace {

// Connecting to QDialog::accept is enough to reach the checks: it is virtual, so a call through
// the pointer runs the override in DivideDlg or OffsetDlg. The box has no parent here and gets one
// when the caller adds it to the dialog's layout.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The second widget takes the spare width. An empty unit adds no label, as in the row for the
// count. The caller must put the row into a layout, which then owns it and gives the widgets their
// parent.
QHBoxLayout* Row(QWidget* first, QWidget* second, const QString& unit) {
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second, 1);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit));
    return row;
}

}  // namespace

DivideDlg::DivideDlg(const DivideDialogValues& initial, QWidget* parent)
    : QDialog(parent), values_(initial) {
    setWindowTitle(QStringLiteral("Divide"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    byCount_ = new QRadioButton(QStringLiteral("Pieces of equal length:"));
    byCount_->setObjectName(QStringLiteral("divideByCount"));
    byLength_ = new QRadioButton(QStringLiteral("A mark every"));
    byLength_->setObjectName(QStringLiteral("divideByLength"));
    auto* group = new QButtonGroup(this);
    group->addButton(byCount_);
    group->addButton(byLength_);
    count_ = new QLineEdit(QString::number(initial.count));
    count_->setObjectName(QStringLiteral("divideCount"));
    step_ = new QLineEdit(FormatNumber(initial.step));
    step_->setObjectName(QStringLiteral("divideStep"));
    (initial.byCount ? byCount_ : byLength_)->setChecked(true);
    // The fields are set by hand because the connections below come after the initial check. From
    // then on the exclusive group toggles both buttons on a change, which enables one field and
    // disables the other.
    count_->setEnabled(initial.byCount);
    step_->setEnabled(!initial.byCount);
    connect(byCount_, &QRadioButton::toggled, count_, &QLineEdit::setEnabled);
    connect(byLength_, &QRadioButton::toggled, step_, &QLineEdit::setEnabled);
    layout->addLayout(Row(byCount_, count_, {}));
    layout->addLayout(Row(byLength_, step_, QStringLiteral("cm from the start")));
    layout->addWidget(OkCancel(this));
}

DivideDlg::~DivideDlg() = default;

void DivideDlg::accept() {
    // Starting from values_ keeps the number of the option that is not chosen. With "Pieces of
    // equal length" checked, a count of 5 and "abc" as the step, the dialog closes with count 5
    // and the step it was opened with.
    DivideDialogValues chosen = values_;
    chosen.byCount = byCount_->isChecked();
    if (chosen.byCount) {
        const std::optional<int> count = ParseInteger(count_->text());
        // 1 is the smallest count taken; "2.5" already fails in ParseInteger.
        if (!count || *count < 1) {
            RejectField(*this, *count_,
                        QStringLiteral("The count must be a whole number above 0."));
            return;
        }
        chosen.count = *count;
    } else {
        const std::optional<double> step = ParseNumber(step_->text());
        if (!step || !(*step > 0.0)) {
            RejectField(*this, *step_, QStringLiteral("The length must be a number above 0."));
            return;
        }
        chosen.step = *step;
    }
    values_ = chosen;
    QDialog::accept();
}

OffsetDlg::OffsetDlg(const OffsetDialogValues& initial, QWidget* parent)
    : QDialog(parent), values_(initial) {
    setWindowTitle(QStringLiteral("Offset"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    distance_ = new QLineEdit(FormatNumber(initial.distance));
    distance_->setObjectName(QStringLiteral("offsetDistance"));
    auto* distanceRow = new QHBoxLayout;
    distanceRow->addWidget(distance_, 1);
    distanceRow->addWidget(new QLabel(QStringLiteral("cm")));
    form->addRow(QStringLiteral("Distance:"), distanceRow);

    auto* sides = new QVBoxLayout;
    left_ = new QRadioButton(QStringLiteral("Left of the direction of the curve"));
    left_->setObjectName(QStringLiteral("offsetLeft"));
    right_ = new QRadioButton(QStringLiteral("Right of it"));
    right_->setObjectName(QStringLiteral("offsetRight"));
    // Also the fallback: the chain below checks this button for a side that is neither Left nor
    // Right.
    both_ = new QRadioButton(QStringLiteral("Both sides"));
    both_->setObjectName(QStringLiteral("offsetBoth"));
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {left_, right_, both_}) {
        group->addButton(b);
        sides->addWidget(b);
    }
    (initial.side == OffsetSide::Left    ? left_
     : initial.side == OffsetSide::Right ? right_
                                         : both_)
        ->setChecked(true);
    form->addRow(QStringLiteral("Side:"), sides);

    tolerance_ = new QLineEdit(FormatNumber(initial.tolerance));
    tolerance_->setObjectName(QStringLiteral("offsetTolerance"));
    auto* toleranceRow = new QHBoxLayout;
    toleranceRow->addWidget(tolerance_, 1);
    toleranceRow->addWidget(new QLabel(QStringLiteral("cm")));
    form->addRow(QStringLiteral("Tolerance:"), toleranceRow);
    layout->addWidget(OkCancel(this));
}

OffsetDlg::~OffsetDlg() = default;

void OffsetDlg::accept() {
    OffsetDialogValues chosen;
    // Distance comes before tolerance, so when both are wrong the user hears about the distance
    // first and about the tolerance on the next OK.
    const std::optional<double> distance = ParseNumber(distance_->text());
    // Only 0 is refused. A negative distance such as -0.5 passes and is stored with its sign, next
    // to the chosen side.
    if (!distance || *distance == 0.0) {
        RejectField(*this, *distance_, QStringLiteral("The distance must be a number, not 0."));
        return;
    }
    const std::optional<double> tolerance = ParseNumber(tolerance_->text());
    // Unlike the distance, the tolerance must be positive.
    if (!tolerance || !(*tolerance > 0.0)) {
        RejectField(*this, *tolerance_, QStringLiteral("The tolerance must be a number above 0."));
        return;
    }
    chosen.distance = *distance;
    chosen.tolerance = *tolerance;
    chosen.side = left_->isChecked()    ? OffsetSide::Left
                  : right_->isChecked() ? OffsetSide::Right
                                        : OffsetSide::Both;
    values_ = chosen;
    QDialog::accept();
}

}  // namespace lom
