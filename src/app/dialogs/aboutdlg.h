// The About box: the icon, the program name and version, OK.
#pragma once

#include <QDialog>

namespace lom {

class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent);
    ~CAboutDlg() override;
};

}  // namespace lom
