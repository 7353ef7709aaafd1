/*
 * Fills a modal form from a set of comb values and turns the form back into such a set on OK. The
 * constructor copies `initial` into values_ and into the widgets. accept() reads the widgets into
 * a fresh set and replaces values_ only once the scale has passed, so Values() still gives the
 * starting values after Cancel or a refused scale.
 */
#include "app/dialogs/combsettingsdlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/numbertext.h"

namespace lom {

CombSettingsDlg::CombSettingsDlg(const CombDialogValues& initial, QWidget* parent)
    : QDialog(parent), values_(initial) {
    setWindowTitle(QStringLiteral("Comb Settings"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    auto* whose = new QVBoxLayout;
    selectedCurve_ =
        new QRadioButton(QStringLiteral("The selected curve (every curve when none is)"));
    selectedCurve_->setObjectName(QStringLiteral("combSelectedCurve"));
    everyCurve_ = new QRadioButton(QStringLiteral("Every curve"));
    everyCurve_->setObjectName(QStringLiteral("combEveryCurve"));
    // The two pairs of radio buttons end up under the same parent. Without a group for each pair,
    // all four would exclude one another, and choosing a scale would uncheck the choice of curves.
    auto* whoseGroup = new QButtonGroup(this);
    whoseGroup->addButton(selectedCurve_);
    whoseGroup->addButton(everyCurve_);
    (initial.forAll ? everyCurve_ : selectedCurve_)->setChecked(true);
    whose->addWidget(selectedCurve_);
    whose->addWidget(everyCurve_);
    form->addRow(QStringLiteral("Comb of:"), whose);

    teeth_ = new QSpinBox;
    teeth_->setObjectName(QStringLiteral("combTeeth"));
    // The range must come before the value: setValue() clamps to the range in force, which is 0 to
    // 99 by default.
    teeth_->setRange(2, kMaxCombTeeth);
    teeth_->setValue(initial.comb.teeth);
    form->addRow(QStringLiteral("Teeth:"), teeth_);

    auto* scale = new QVBoxLayout;
    fitted_ = new QRadioButton(QStringLiteral("Fit: the longest tooth is 2 cm"));
    fitted_->setObjectName(QStringLiteral("combFitted"));
    fixed_ = new QRadioButton(QStringLiteral("Fixed:"));
    fixed_->setObjectName(QStringLiteral("combFixed"));
    auto* scaleGroup = new QButtonGroup(this);
    scaleGroup->addButton(fitted_);
    scaleGroup->addButton(fixed_);
    // A fitted comb has no scale to show, so the field then offers 1.
    scale_ = new QLineEdit(FormatNumber(initial.comb.scale.value_or(1.0)));
    scale_->setObjectName(QStringLiteral("combScale"));
    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(fixed_);
    fixedRow->addWidget(scale_, 1);
    fixedRow->addWidget(new QLabel(QStringLiteral("cm per 1/cm")));
    scale->addWidget(fitted_);
    scale->addLayout(fixedRow);
    (initial.comb.scale ? fixed_ : fitted_)->setChecked(true);
    // Set by hand because the connection below is made after the initial check and only reports
    // later changes.
    scale_->setEnabled(fixed_->isChecked());
    connect(fixed_, &QRadioButton::toggled, scale_, &QLineEdit::setEnabled);
    form->addRow(QStringLiteral("Scale:"), scale);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CombSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CombSettingsDlg::reject);
    layout->addWidget(buttons);
}

CombSettingsDlg::~CombSettingsDlg() = default;

void CombSettingsDlg::accept() {
    CombDialogValues chosen;
    chosen.forAll = everyCurve_->isChecked();
    chosen.comb.teeth = teeth_->value();
    // The scale text is read only for "Fixed"; with "Fit", whatever stands in the disabled field
    // cannot block OK.
    if (fixed_->isChecked()) {
        const std::optional<double> scale = ParseNumber(scale_->text());
        // 0 is refused and the upper limit itself is accepted.
        if (!scale || !(*scale > 0.0) || *scale > kMaxCombScale) {
            RejectField(*this, *scale_,
                        QStringLiteral("The scale must be a number above 0, up to 1000000."));
            return;
        }
        chosen.comb.scale = *scale;
    }
    values_ = chosen;
    QDialog::accept();
}

}  // namespace lom
