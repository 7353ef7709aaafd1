// The headless application of lomtool's page exports (pageapp.h).
#include "cli/pageapp.h"

#include <cstdio>

#include "cli/messages.h"

namespace lom::cli {

namespace {

// Qt's own chatter (such as a missing runtime directory, which a headless run does not
// need) would break the rule of one line on standard error; its real failures still reach it.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lomtool: %s\n", OneLine(message.toLocal8Bit().toStdString()).c_str());
}

}  // namespace

std::unique_ptr<QGuiApplication> PageApplication(int& argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    if (QGuiApplication::instance()) return nullptr;
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace lom::cli
