// The application: settings, the document and the main frame, the command line, and
// the commands that belong to the program rather than to the drawing (About, Print Setup).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/lomdoc.h"
#include "app/recentfilelist.h"

class QPrinter;

namespace lom {

class LOmCMainFrame;

struct CommandLine {
    QString file;        // a drawing to open; empty for a new one
    QString screenshot;  // hidden: save a picture of the window there and quit
    bool help = false;
    bool version = false;
    QString helpText;
    QString error;  // non-empty when the arguments made no sense
};

CommandLine ParseCommandLine(const QStringList& arguments);

class CLomApp : public QObject {
    Q_OBJECT

  public:
    // Needs the QApplication to exist already.
    CLomApp();
    ~CLomApp() override;

    // Creates the frame with its view, shows it and opens the drawing named on the command
    // line through the view. False when start-up failed.
    bool InitInstance(const CommandLine& commandLine);
    // Stores the settings; call once the event loop has ended.
    void ExitInstance();

    // The commands handled here; false for any other number.
    bool OnCommand(int command);
    void OnAppAbout();
    void OnFilePrintSetup();

    LOmCMainFrame* MainFrame() { return frame_.get(); }
    // The printer every print, preview and setup uses, made on first use.
    QPrinter& Printer();
    const RecentFileList& RecentFiles() const { return recentFiles_; }

    static const char* OrganizationName() { return "Local AppWizard-Generated Applications"; }
    static const char* ApplicationName() { return "lom"; }

  private:
    CLomDoc document_;
    RecentFileList recentFiles_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<LOmCMainFrame> frame_;
};

}  // namespace lom
