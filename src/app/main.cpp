// lom: an editor for plane free-form curves at true scale.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/lomapp.h"
#include "app/lomapplication.h"
#include "app/lommainfrm.h"

namespace {

// Without any display Qt would abort with a message about plugins; say what is wrong.
bool HaveDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Qt ends a start-up it cannot complete (a display that does not answer, a missing platform
// plugin) with a fatal message and an abort. Until the window exists, say it plainly and leave
// with an error code instead of a crash report.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg) std::fprintf(stderr, "lom: %s\n", qPrintable(message));
        return;
    }
    std::fprintf(stderr, "lom: cannot start: %s\n", qPrintable(message));
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!HaveDisplay()) {
        std::fprintf(stderr,
                     "lom: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it in a desktop session, or set QT_QPA_PLATFORM=offscreen to run "
                     "it without a screen.\n");
        return 1;
    }
    const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessageHandler);
    lom::LomApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    lom::CLomApp app;
    const lom::CommandLine commandLine = lom::ParseCommandLine(QApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "lom: %s\n", qPrintable(commandLine.error));
        return 1;
    }
    if (commandLine.help) {
        std::fputs(qPrintable(commandLine.helpText), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("lom %s\n", qPrintable(QApplication::applicationVersion()));
        return 0;
    }
    if (!app.InitInstance(commandLine)) return 1;

    if (!commandLine.screenshot.isEmpty()) {
        // Give the window manager time to map and paint the window first.
        QTimer::singleShot(1500, &app, [&app, path = commandLine.screenshot] {
            lom::LOmCMainFrame* frame = app.MainFrame();
            const bool saved = frame->grab().save(path);
            if (!saved) std::fprintf(stderr, "lom: cannot write %s\n", qPrintable(path));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
