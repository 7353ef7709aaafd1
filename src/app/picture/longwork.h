// Work that may take a while and must not touch the GUI: it runs on a thread while the
// window keeps painting. For the first half second user input waits; after that a modal
// progress dialog with Cancel (or Esc) shows how far it got. Closing the window meanwhile
// cancels the work and closes once it has stopped.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace lom {

struct WorkControl {
    std::atomic<bool> stop{false};  // the user cancelled: end at the next chance
    std::atomic<int> done{0};       // units finished, for the dialog
};

// Runs work(control) on a thread; `total` units make the dialog's 100 %. False when the
// user cancelled (the work saw control.stop and may have left part undone).
bool RunLongWork(QWidget& window, const QString& label, int total,
                 const std::function<void(WorkControl&)>& work);

}  // namespace lom
