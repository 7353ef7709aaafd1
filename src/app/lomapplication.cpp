/*
 * Wraps Qt's event delivery so that std::bad_alloc from a handler ends in a message and the event
 * loop goes on.
 */
#include "app/lomapplication.h"

#include <QMessageBox>
#include <cstdio>
#include <new>

namespace lom {

LomApplication::LomApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString LomApplication::OutOfMemoryText() {
    return QStringLiteral(
        "There is not enough memory to finish this. The drawing is kept as it was.");
}

void LomApplication::SetOutOfMemoryReporter(std::function<void(const QString&)> report) {
    // An empty function brings the message box back, because notify tests report_ before calling
    // it.
    report_ = std::move(report);
}

bool LomApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // Telling the user needs a little memory too; when even that fails, say it on stderr.
        try {
            if (report_) {
                report_(OutOfMemoryText());
            } else {
                QMessageBox::warning(activeWindow(), QStringLiteral("lom"), OutOfMemoryText());
            }
        } catch (const std::bad_alloc&) {
            std::fputs("lom: not enough memory\n", stderr);
        }
        // False tells the sender that the event was not handled. Exceptions other than bad_alloc
        // are not caught here.
        return false;
    }
}

}  // namespace lom
