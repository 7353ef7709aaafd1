// The Qt application object of the editor: running out of memory in any event handler
// ends that one action with a message instead of ending the program, and the drawing stays
// as it was (the view builds every change before it replaces anything).
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace lom {

class LomApplication : public QApplication {
  public:
    LomApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How the user is told; a message box unless replaced (tests record it instead).
    void SetOutOfMemoryReporter(std::function<void(const QString&)> report);

    static QString OutOfMemoryText();

  private:
    std::function<void(const QString&)> report_;
};

}  // namespace lom
