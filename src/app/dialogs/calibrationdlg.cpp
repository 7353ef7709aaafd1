/*
 * Lets the user match a line on the screen to an object of known length and derives the device
 * pixels per millimetre from it. CalibrationStrip keeps the line's length and emits LengthChanged;
 * CCalibrationDlg divides that length by the object's millimetres, shows the result and allows OK
 * only while it is plausible. The dialog itself stores nothing. RunScreenCalibration starts it
 * with the measure in use and afterwards writes or clears the settings according to its outcome.
 */
#include "app/dialogs/calibrationdlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/canvas/screenmetrics.h"

namespace lom {

CalibrationStrip::CalibrationStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calibrationStrip"));
    // Without focus the arrow keys would not reach keyPressEvent; this policy gives it by click as
    // well as by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeHorCursor);
    setMinimumHeight(72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CalibrationStrip::SetLengthDevicePixels(double length) {
    // Dragging to the left of the start tick stops at one device pixel, so the length stays
    // positive.
    length = std::max(1.0, length);
    // An unchanged length emits no signal, so whoever needs a refresh in that case has to ask for
    // it, as OnObjectChanged does.
    if (length == length_) return;
    length_ = length;
    update();
    emit LengthChanged();
}

void CalibrationStrip::DragTo(double x) {
    // The mouse position is in widget pixels, the length in whole device pixels. At a ratio of
    // 1.5, a point 201 to the right of the start gives 301.5, rounded to 302.
    SetLengthDevicePixels(std::round((x - kStart) * devicePixelRatioF()));
}

void CalibrationStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double ratio = devicePixelRatioF();
    // The way back to the painter's widget pixels: 302 at a ratio of 1.5 ends 201.33 after the
    // start, which is why the lines are drawn with QPointF.
    const double end = kStart + length_ / ratio;
    const double y = height() / 2.0;
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(QPointF(kStart, y), QPointF(end, y));
    // The ends are ticks across the line, the object's edges go against them.
    p.drawLine(QPointF(kStart, 4), QPointF(kStart, height() - 4));
    pen.setColor(QColor(200, 0, 0));
    p.setPen(pen);
    p.drawLine(QPointF(end, 4), QPointF(end, height() - 4));
}

void CalibrationStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) DragTo(event->position().x());
}

void CalibrationStrip::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held buttons are tested here, unlike in the
    // press event.
    if (event->buttons() & Qt::LeftButton) DragTo(event->position().x());
}

void CalibrationStrip::keyPressEvent(QKeyEvent* event) {
    // Steps are in device pixels, finer than the mouse can manage on a scaled desktop.
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10.0 : 1.0;
    switch (event->key()) {
        case Qt::Key_Left:
            SetLengthDevicePixels(length_ - step);
            break;
        case Qt::Key_Right:
            SetLengthDevicePixels(length_ + step);
            break;
        default:
            // Other keys are passed on, so that Escape and Enter still reach the dialog.
            QWidget::keyPressEvent(event);
    }
}

CCalibrationDlg::CCalibrationDlg(double devicePixelsPerMm, QWidget* parent)
    : QDialog(parent), startPerMm_(devicePixelsPerMm) {
    setObjectName(QStringLiteral("calibrationDialog"));
    setWindowTitle(QStringLiteral("Calibrate Screen"));
    setModal(true);

    auto* help = new QLabel(QStringLiteral(
        "Hold a ruler or a bank card against the screen at the left tick and drag the red "
        "tick (or use the arrow keys) until the line is exactly as long as the object."));
    help->setWordWrap(true);

    ruler_ = new QRadioButton(QStringLiteral("Ruler, length:"));
    ruler_->setObjectName(QStringLiteral("rulerChoice"));
    rulerMm_ = new QDoubleSpinBox;
    rulerMm_->setObjectName(QStringLiteral("rulerLength"));
    rulerMm_->setRange(10.0, 500.0);
    rulerMm_->setDecimals(1);
    rulerMm_->setValue(100.0);
    rulerMm_->setSuffix(QStringLiteral(" mm"));
    card_ = new QRadioButton(QStringLiteral("Bank card, long side (85.60 mm)"));
    card_->setObjectName(QStringLiteral("cardChoice"));
    // Set before the signals are connected; otherwise OnObjectChanged would run while strip_ and
    // readout_ are not yet created.
    ruler_->setChecked(true);

    strip_ = new CalibrationStrip;
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("calibrationReadout"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Reset);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("okButton"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* reset = buttons->button(QDialogButtonBox::Reset);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setToolTip(QStringLiteral("Forget the calibration and use the size the screen reports"));

    auto* choices = new QGridLayout;
    choices->addWidget(ruler_, 0, 0);
    choices->addWidget(rulerMm_, 0, 1);
    choices->addWidget(card_, 1, 0, 1, 2);
    choices->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    // The widgets were created without a parent; the layout makes them children of the dialog,
    // which then deletes them.
    layout->addWidget(help);
    layout->addLayout(choices);
    layout->addWidget(strip_);
    layout->addWidget(readout_);
    layout->addWidget(buttons);

    // Room for the object at up to twice its length by the current measure, as far as
    // the screen allows: reported sizes are rarely further off than that.
    const double ratio = devicePixelRatioF();
    // 100 is the ruler's starting length in mm and 40 leaves room for the margins. At 4 device
    // pixels per mm and a ratio of 1 this asks for 840.
    int wanted = static_cast<int>(std::ceil(2.0 * 100.0 * startPerMm_ / ratio)) + 40;
    // The parent's screen is the one being calibrated; the dialog has not been shown yet.
    if (const QScreen* s = parent ? parent->screen() : screen())
        wanted = std::min(wanted, s->availableGeometry().width() * 9 / 10);
    // The 40 comes off again for the strip itself: 840 gives 800. On a screen with 800 available,
    // 720 gives 680.
    strip_->setMinimumWidth(std::max(wanted - 40, 200));

    // The two radio buttons exclude each other, so choosing the card also toggles the ruler, and
    // one connection covers both.
    connect(ruler_, &QRadioButton::toggled, this, &CCalibrationDlg::OnObjectChanged);
    connect(rulerMm_, &QDoubleSpinBox::valueChanged, this, &CCalibrationDlg::OnObjectChanged);
    connect(strip_, &CalibrationStrip::LengthChanged, this, &CCalibrationDlg::Update);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCalibrationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCalibrationDlg::reject);
    // Calls QDialog::accept and not the dialog's own accept, which would refuse to close while the
    // line is implausible.
    connect(reset, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Reset;
        QDialog::accept();
    });

    // Nothing has fired the connections yet, so this sets the first length and readout.
    OnObjectChanged();
    strip_->setFocus();
}

CCalibrationDlg::~CCalibrationDlg() = default;

double CCalibrationDlg::ObjectMm() const {
    return card_->isChecked() ? kCardMm : rulerMm_->value();
}

double CCalibrationDlg::DevicePixelsPerMm() const {
    // The divisor cannot be zero, as the ruler's length starts at 10 mm. 400 device pixels for 100
    // mm give 4 per mm, or 101.6 dpi.
    return strip_->LengthDevicePixels() / ObjectMm();
}

void CCalibrationDlg::OnObjectChanged() {
    rulerMm_->setEnabled(ruler_->isChecked());
    // A new object starts at its length by the measure in use.
    strip_->SetLengthDevicePixels(std::round(ObjectMm() * startPerMm_));
    // Called directly because the strip stays silent when the rounded length is the same, though
    // the millimetres in the readout may have changed.
    Update();
}

void CCalibrationDlg::Update() {
    const double perMm = DevicePixelsPerMm();
    // The same test as in StoredCalibration, so a value accepted here is also accepted when read
    // back.
    const bool believable = PlausibleDevicePixelsPerMm(perMm);
    readout_->setText(
        believable ? QStringLiteral("%1 pixels for %2 mm: %3 pixels per mm (%4 dpi)")
                         .arg(strip_->LengthDevicePixels(), 0, 'f', 0)
                         .arg(ObjectMm(), 0, 'f', 2)
                         .arg(perMm, 0, 'f', 3)
                         .arg(perMm * 25.4, 0, 'f', 1)
                   : QStringLiteral("%1 pixels for %2 mm cannot be right (50 to 600 dpi expected).")
                         .arg(strip_->LengthDevicePixels(), 0, 'f', 0)
                         .arg(ObjectMm(), 0, 'f', 2));
    ok_->setEnabled(believable);
}

void CCalibrationDlg::accept() {
    // Repeats the test behind the OK button, since accept can be called without that button.
    if (!PlausibleDevicePixelsPerMm(DevicePixelsPerMm())) return;
    outcome_ = Outcome::Calibrated;
    QDialog::accept();
}

// Returns true when a calibration was stored or a usable one was removed, that is, when the caller
// has to apply a new measure.
bool RunScreenCalibration(QWidget& parent) {
    const QScreen* screen = parent.window()->screen();
    if (!screen) return false;
    // The horizontal value alone is passed, because the strip measures along the width.
    CCalibrationDlg dialog(ScreenDevicePixelsPerMm(screen).x, &parent);
    dialog.exec();
    // Reset and OK both close the dialog as accepted, so the code returned by exec cannot tell
    // them apart; the outcome can.
    switch (dialog.Result()) {
        case CCalibrationDlg::Outcome::Calibrated:
            StoreCalibration(*screen, dialog.DevicePixelsPerMm());
            return true;
        case CCalibrationDlg::Outcome::Reset: {
            // Must be read before the calibration is cleared, or it would be false each time.
            const bool had = StoredCalibration(*screen).has_value();
            ClearCalibration(*screen);
            return had;
        }
        case CCalibrationDlg::Outcome::Cancelled:
            break;
    }
    return false;
}

}  // namespace lom
