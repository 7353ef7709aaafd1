// "Calibrate Screen": the user holds a ruler or a bank card against the screen and drags
// the end of a line until the line is as long as the object. The line's length in device
// pixels over the object's length gives the screen's true resolution.
#pragma once

#include <QDialog>
#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lom {

// A horizontal line from a fixed start to an end the user drags (or moves by one device
// pixel with the arrow keys, ten with Shift).
class CalibrationStrip : public QWidget {
    Q_OBJECT

  public:
    explicit CalibrationStrip(QWidget* parent = nullptr);

    double LengthDevicePixels() const { return length_; }
    void SetLengthDevicePixels(double length);
    // Where the line starts, in widget pixels.
    int StartX() const { return kStart; }

  signals:
    void LengthChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    static constexpr int kStart = 12;
    void DragTo(double x);

    double length_ = 0;
};

class CCalibrationDlg : public QDialog {
    Q_OBJECT

  public:
    enum class Outcome { Cancelled, Calibrated, Reset };

    // The device pixels per millimetre in use now: the line starts at the object's length
    // by that measure.
    CCalibrationDlg(double devicePixelsPerMm, QWidget* parent);
    ~CCalibrationDlg() override;

    Outcome Result() const { return outcome_; }
    // The measured device pixels per millimetre; meaningful when calibrated.
    double DevicePixelsPerMm() const;
    // The length of the object held against the screen, in millimetres.
    double ObjectMm() const;

    void accept() override;

  private:
    void Update();
    void OnObjectChanged();

    static constexpr double kCardMm = 85.60;

    double startPerMm_;
    Outcome outcome_ = Outcome::Cancelled;
    QRadioButton* ruler_ = nullptr;
    QRadioButton* card_ = nullptr;
    QDoubleSpinBox* rulerMm_ = nullptr;
    CalibrationStrip* strip_ = nullptr;
    QLabel* readout_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Runs the dialog for the screen of `parent`'s window and stores or clears its
// calibration; true when the stored value changed.
bool RunScreenCalibration(QWidget& parent);

}  // namespace lom
