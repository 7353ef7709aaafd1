#include "app/lomapp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QSettings>

#include "app/dialogs/aboutdlg.h"
#include "app/icons.h"
#include "app/lommainfrm.h"
#include "app/printing.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for plane free-form curves."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save a picture of the window and quit."),
                                  QStringLiteral("png"));
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A drawing to open."),
                                 QStringLiteral("[file.lom]"));

    CommandLine result;
    result.helpText = parser.helpText();
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    result.help = parser.isSet(help);
    result.version = parser.isSet(version);
    result.screenshot = parser.value(screenshot);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = QStringLiteral("Only one drawing can be opened at a time.");
        return result;
    }
    if (!files.isEmpty()) result.file = files.front();
    return result;
}

CLomApp::CLomApp() {
    QCoreApplication::setOrganizationName(QString::fromLatin1(OrganizationName()));
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationName()));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0"));
    // No display name: on X11 and Wayland Qt would append it to every dialog's caption
    // ("Curve Settings — lom"), and each window names itself.
    QGuiApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("lom"));
}

CLomApp::~CLomApp() = default;

bool CLomApp::InitInstance(const CommandLine& commandLine) {
    QSettings settings;
    recentFiles_.Load(settings);

    frame_ = std::make_unique<LOmCMainFrame>(*this, document_);
    // Large enough for the whole drawing frame (29 cm by 19.8 cm) where the screen allows,
    // unless the window was left at a size of its own.
    const QScreen* screen = frame_->RestoredGeometry() ? nullptr : frame_->screen();
    if (screen) {
        const QSize available = screen->availableGeometry().size();
        frame_->resize(std::min(available.width() * 9 / 10, 1200 + frame_->SidePanelWidth()),
                       std::min(available.height() * 9 / 10, 900));
    }
    frame_->show();

    if (!commandLine.file.isEmpty()) {
        const QString path = QFileInfo(commandLine.file).absoluteFilePath();
        // The view reports a file it cannot read; the program goes on with an empty drawing.
        if (frame_->View().OpenDrawingPath(QFile::encodeName(path).toStdString()))
            recentFiles_.Add(path);
    }
    frame_->ShowStartZoom();
    return true;
}

void CLomApp::ExitInstance() {
    QSettings settings;
    recentFiles_.Save(settings);
}

bool CLomApp::OnCommand(int command) {
    switch (command) {
        case cmd::kAppAbout:
            OnAppAbout();
            return true;
        case cmd::kPrintSetup:
            OnFilePrintSetup();
            return true;
        default:
            return false;
    }
}

void CLomApp::OnAppAbout() {
    CAboutDlg about(frame_.get());
    about.exec();
}

void CLomApp::OnFilePrintSetup() {
    RunPageSetup(Printer(), frame_.get());
}

QPrinter& CLomApp::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The drawing's frame is 290 mm by 198 mm around an origin 145 mm from the left edge:
        // it fits a landscape sheet. Print Setup can still change it.
        printer_->setPageOrientation(QPageLayout::Landscape);
    }
    return *printer_;
}

}  // namespace lom
