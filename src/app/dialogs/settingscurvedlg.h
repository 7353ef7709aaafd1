// "Curve Settings": kind, colour, line width, parametrization, B-spline shape and order,
// control polygon on or off. The dialog only collects values; the caller applies them.
#pragma once

#include <QDialog>
#include <vector>

#include "view/host.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lom {

class CSettingsCurveDlg : public QDialog {
    Q_OBJECT

  public:
    CSettingsCurveDlg(const SettingsDialogValues& initial, QWidget* parent);
    ~CSettingsCurveDlg() override;

    // The accepted values; meaningful after exec() returned Accepted.
    const SettingsDialogValues& Values() const { return values_; }

    // The colour the dialog holds now (changed by the colour chooser).
    RgbColor CurrentColor() const { return values_.color; }

    void accept() override;

  private:
    void OnColor();
    // The button's swatch of the colour the dialog holds.
    void ShowColor();
    // Only the groups of the selected kind can be changed: the parametrization for
    // interpolation and Roeschel curves, shape and order for B-splines.
    void EnableGroups();

    SettingsDialogValues values_;
    QPushButton* colorButton_ = nullptr;
    QListWidget* shapeList_ = nullptr;
    QListWidget* kindList_ = nullptr;
    QListWidget* parametrizationList_ = nullptr;
    QLineEdit* widthEdit_ = nullptr;
    QLineEdit* orderEdit_ = nullptr;
    QCheckBox* polygonCheck_ = nullptr;
    // A group box and the controls over it.
    std::vector<QWidget*> interpolationGroup_;
    std::vector<QWidget*> bsplineGroup_;
};

}  // namespace lom
