/*
 * Keeps one value, t_, on which the slider, the number field and the Play timer agree. User input,
 * timer ticks and calls from outside all end in Move, which clamps the value, writes it to both
 * widgets and emits parameterChanged only if its caller asks. updating_ marks these writes, so
 * that the widgets' own valueChanged signals aren't taken for new input. Whether Play runs is held
 * by the timer; the button follows it.
 */
#include "app/docks/parameterdock.h"

#include "app/docks/boehmstepview.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lom {

ParameterDock::ParameterDock(QWidget* parent) : QDockWidget(QStringLiteral("Parameter"), parent) {
    setObjectName(QStringLiteral("parameterDock"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);

    auto* top = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, body);
    slider_->setRange(0, kSteps);
    field_ = new QDoubleSpinBox(body);
    field_->setDecimals(4);
    field_->setSingleStep(0.01);
    // valueChanged then waits until typing is finished, so a half-typed number doesn't move t.
    field_->setKeyboardTracking(false);
    top->addWidget(new QLabel(QStringLiteral("t"), body));
    top->addWidget(slider_, 1);
    top->addWidget(field_);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    play_ = new QPushButton(QStringLiteral("Play"), body);
    play_->setCheckable(true);
    pass_ = new QDoubleSpinBox(body);
    // The lower limit keeps Step's divisor above zero and its largest advance at 40 / 500 = 0.08
    // of the range.
    pass_->setRange(0.5, 120.0);
    pass_->setDecimals(1);
    pass_->setValue(5.0);
    pass_->setSuffix(QStringLiteral(" s"));
    pass_->setToolTip(QStringLiteral("Time for one run through the range"));
    loop_ = new QCheckBox(QStringLiteral("Loop"), body);
    loop_->setChecked(true);
    bottom->addWidget(play_);
    bottom->addWidget(new QLabel(QStringLiteral("Run time"), body));
    bottom->addWidget(pass_);
    bottom->addWidget(loop_);
    bottom->addStretch(1);
    split_ = new QPushButton(QStringLiteral("Split Here"), body);
    split_->setToolTip(QStringLiteral("Split the curve at t"));
    split_->setVisible(false);
    bottom->addWidget(split_);
    insertKnot_ = new QPushButton(QStringLiteral("Insert Knot"), body);
    insertKnot_->setToolTip(QStringLiteral("Insert the knot t; the curve stays"));
    insertKnot_->setVisible(false);
    bottom->addWidget(insertKnot_);
    column->addLayout(bottom);
    knotStep_ = new BoehmStepView(body);
    knotStep_->setVisible(false);
    column->addWidget(knotStep_, 1);
    column->addStretch(1);
    setWidget(body);

    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &ParameterDock::Step);
    connect(play_, &QPushButton::toggled, this, &ParameterDock::SetPlaying);
    connect(split_, &QPushButton::clicked, this, &ParameterDock::splitRequested);
    connect(insertKnot_, &QPushButton::clicked, this, &ParameterDock::insertKnotRequested);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (updating_) return;
        // The product is a double before the division, so nothing is cut to an integer: over 2 to
        // 4, position 250 gives 2.5.
        Move(tStart_ + (tEnd_ - tStart_) * v / kSteps, true);
    });
    connect(field_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (updating_) return;
        Move(v, true);
    });
    SetRange(0.0, 1.0);
}

void ParameterDock::SetRange(double tStart, double tEnd) {
    tStart_ = tStart;
    tEnd_ = tEnd;
    updating_ = true;
    // The field needs ascending limits even when the range runs backwards. New limits can change
    // its value and emit valueChanged, which the guard keeps from being reported as a new t.
    field_->setRange(std::min(tStart, tEnd), std::max(tStart, tEnd));
    updating_ = false;
    Move(t_, false);
}

void ParameterDock::SetParameter(double t) {
    Move(t, false);
}

void ParameterDock::SetSplitting(bool splitting) {
    // Not isVisible(): the dock itself may be hidden.
    if (split_->isHidden() == splitting) split_->setVisible(splitting);
}

void ParameterDock::SetKnotStep(std::optional<KnotInsertion> step) {
    const bool shown = step.has_value();
    knotStep_->SetStep(std::move(step));
    if (knotStep_->isHidden() == shown) knotStep_->setVisible(shown);
    if (insertKnot_->isHidden() == shown) insertKnot_->setVisible(shown);
}

void ParameterDock::SetPassSeconds(double seconds) {
    pass_->setValue(seconds);
}

double ParameterDock::PassSeconds() const {
    return pass_->value();
}

void ParameterDock::SetLooping(bool loop) {
    loop_->setChecked(loop);
}

bool ParameterDock::Looping() const {
    return loop_->isChecked();
}

bool ParameterDock::Playing() const {
    return timer_->isActive();
}

void ParameterDock::SetPlaying(bool play) {
    // Without this, a run that had stopped at tEnd_ would end again on its first tick.
    if (play && !Looping() && Fraction() >= 1.0) Move(tStart_, true);  // start over
    if (play) {
        timer_->start();
    } else {
        timer_->stop();
    }
    if (play_->isChecked() != play) {
        // toggled leads back into this method, so the button is set silently.
        const QSignalBlocker block(play_);
        play_->setChecked(play);
    }
    play_->setText(play ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

double ParameterDock::Fraction() const {
    // The signed length also serves falling ranges: from 2 to 0, t = 0.5 gives -1.5 / -2 = 0.75.
    return tEnd_ == tStart_ ? 0.0 : std::clamp((t_ - tStart_) / (tEnd_ - tStart_), 0.0, 1.0);
}

void ParameterDock::Step() {
    // Each tick adds a fixed share, not measured time: at 5 s it is 40 / 5000 = 0.008, or 125
    // ticks a run.
    double f = Fraction() + kTickMs / (1000.0 * PassSeconds());
    if (f >= 1.0) {
        if (Looping()) {
            // The overshoot carries over, so 0.996 + 0.008 goes on at 0.004.
            f = f - 1.0;
        } else {
            f = 1.0;
            // Stopped before the last Move, so receivers of its parameterChanged already find
            // Playing() false.
            SetPlaying(false);
        }
    }
    Move(f >= 1.0 ? tEnd_ : tStart_ + f * (tEnd_ - tStart_), true);
}

void ParameterDock::Move(double t, bool report) {
    const double lo = std::min(tStart_, tEnd_), hi = std::max(tStart_, tEnd_);
    t_ = std::isfinite(t) ? std::clamp(t, lo, hi) : tStart_;
    // The slider rounds to a thousandth of the range and the field to four decimals; with their
    // signals ignored, t_ keeps its full precision.
    updating_ = true;
    slider_->setValue(static_cast<int>(std::lround(Fraction() * kSteps)));
    field_->setValue(t_);
    updating_ = false;
    if (report) emit parameterChanged(t_);
}

}  // namespace lom
