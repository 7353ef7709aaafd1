/*
 * Connects the editing code to the Qt desktop. Drawing requests go to the canvas, change notices
 * go to the signal object and to callbacks that may be unset, and questions become modal dialogs
 * over the parent window. The value and file dialogs give an empty optional unless accepted, so
 * callers can tell a cancel from an answer. Progress reports share a clock, a label and one dialog
 * between calls: a fraction of zero or less begins a job, and a fraction of one or a cancel ends
 * it.
 */
#include "app/qthost.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>

#include "app/canvas/lomviewwidget.h"
#include "app/clipboardforms.h"
#include "app/dialogs/combsettingsdlg.h"
#include "app/dialogs/parameterinputdlg.h"
#include "app/dialogs/settingscurvedlg.h"
#include "app/dialogs/tolerancedlg.h"
#include "app/dialogs/weightchangedlg.h"
#include "qtsurface/pictureexport.h"

namespace lom {

namespace {

// A bit of the spec's options; while it is clear, a save dialog accepts the name of an existing
// file without asking.
constexpr int kOverwritePrompt = 0x2;
constexpr std::int64_t kQuietProgressMs = 500;  // how long work runs before its dialog shows
// The dialog counts in whole numbers, so a fraction of 0.25 shows as 250 of these steps.
constexpr int kProgressSteps = 1000;

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

QMessageBox::StandardButton Ask(QWidget& parent, QMessageBox::Icon icon, const std::string& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, QStringLiteral("lom"), Text(text), buttons, &parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Serves both open and save; `mode` decides whether the file must exist already. The names in the
// spec are read as UTF-8.
std::optional<std::string> RunFileDialog(QWidget& parent, const FileDialogSpec& wanted,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(&parent, Text(wanted.title));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilters(ToQtNameFilters(wanted.filter));
    dialog.setDefaultSuffix(Text(wanted.defaultExtension));
    if (mode == QFileDialog::AcceptSave && !(wanted.options & kOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!wanted.fileName.empty()) dialog.selectFile(Text(wanted.fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // The path goes back in the encoding Qt uses for file names on this platform, ready for
    // byte-based file calls.
    return QFile::encodeName(files.front()).toStdString();
}

}  // namespace

// Turns name and pattern pairs separated by bars into Qt's filter list. "Curves|*.a;*.b||" splits
// into "Curves", "*.a;*.b" and two empty parts, and gives the single entry "Curves (*.a *.b)".
QStringList ToQtNameFilters(std::string_view filter) {
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
            .split(QLatin1Char('|'));
    QStringList result;
    // Steps by pairs; a last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (name.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
        const QString qtPatterns = QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses: add them when the name lacks them.
        if (patterns.isEmpty() || name.contains(QLatin1Char('(') + qtPatterns + QLatin1Char(')')))
            result << name;
        else
            result << (name.isEmpty()
                           ? qtPatterns
                           : name + QStringLiteral(" (") + qtPatterns + QLatin1Char(')'));
    }
    return result;
}

QtHost::QtHost(QWidget& dialogParent, CLomViewWidget& canvas)
    : parent_(dialogParent), canvas_(canvas) {
    // Milliseconds and ReportProgress both read this clock, so it must be running before either is
    // called.
    clock_.start();
}

// Defined where QProgressDialog is a complete type, which deleting the dialog held by progress_
// needs.
QtHost::~QtHost() = default;

std::unique_ptr<Surface> QtHost::AcquireSurface() {
    return canvas_.CreateSurface();
}

void QtHost::Refresh() {
    canvas_.RenderNow();
}

void QtHost::Invalidate() {
    canvas_.RenderLater();
}

void QtHost::UpdateOverlay() {
    canvas_.UpdateOverlay();
    // A drag moves the curve without a state change.
    signals_.Compare();
    if (overlayChanged_) overlayChanged_();
}

void QtHost::StateChanged() {
    signals_.Compare();
    // The comparison comes first, then the callback, as in UpdateOverlay.
    if (stateChanged_) stateChanged_();
}

void QtHost::DrawingChanged(const DrawingChange& change) {
    // Passed straight on, without the comparison StateChanged makes.
    signals_.NotifyDrawing(change);
}

void QtHost::SelectionChanged() {
    signals_.NotifySelection();
}

void QtHost::ModeChanged() {
    signals_.NotifyMode();
}

double QtHost::WorldCmPerScreenMm() const {
    return canvas_.Mapping().WorldCmPerScreenMm();
}

void QtHost::ShowWorldPoint(Vector2 world) {
    if (showWorldPoint_) showWorldPoint_(world);
}

void QtHost::FitDrawing() {
    if (fitDrawing_) fitDrawing_();
}

void QtHost::PutCurvesOnClipboard(const std::vector<Curve>& curves) {
    // The clipboard takes ownership of the data, so the smart pointer has to let go of it here.
    QGuiApplication::clipboard()->setMimeData(CurvesMimeData(curves).release());
}

ClipboardCurves QtHost::CurvesFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // With no clipboard data, the JSON reader gets empty input and its answer is returned like
    // that for any other content.
    if (!data) return CurvesFromJson({});
    return CurvesFromMimeData(*data);
}

void QtHost::ShowMessage(const std::string& text) {
    Ask(parent_, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtHost::ShowExclamation(const std::string& text) {
    Ask(parent_, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtHost::AskOkCancel(const std::string& text) {
    return Ask(parent_, QMessageBox::NoIcon, text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtHost::AskYesNo(const std::string& text) {
    return Ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes) == QMessageBox::Yes;
}

SaveChoice QtHost::AskSaveChanges(const std::string& text) {
    switch (Ask(parent_, QMessageBox::Warning, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return SaveChoice::Save;
        case QMessageBox::No:
            return SaveChoice::Discard;
        // Closing the box without choosing counts as Cancel, so it is never taken for leave to
        // discard the changes.
        default:
            return SaveChoice::Cancel;
    }
}

std::optional<SettingsDialogValues> QtHost::RunSettingsDialog(const SettingsDialogValues& initial) {
    CSettingsCurveDlg dialog(initial, &parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Values();
}

std::optional<double> QtHost::RunWeightDialog(double initialWeight) {
    CWeightChangeDlg dialog(initialWeight, &parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Value();
}

std::optional<double> QtHost::RunParameterDialog(double initialParameter) {
    CParameterInputDlg dialog(initialParameter, &parent_);
    // Text already typed on the canvas must go in before exec, which blocks until the dialog
    // closes.
    if (const QString typed = canvas_.TypedStart(); !typed.isEmpty()) dialog.StartTyped(typed);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Value();
}

std::optional<double> QtHost::RunToleranceDialog(double initialCm) {
    ToleranceDlg dialog(initialCm, &parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Value();
}

std::optional<CombDialogValues> QtHost::RunCombSettingsDialog(const CombDialogValues& initial) {
    CombSettingsDlg dialog(initial, &parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Values();
}

// Any format other than Pdf is written as PNG.
WriteResult QtHost::WritePage(const DisplayList& list, const std::string& path, PageFormat format,
                              const ReplayProgress& progress, FileCalls calls) {
    PictureOptions options;
    options.progress = progress;
    options.calls = std::move(calls);
    return WritePicture(list, path,
                        format == PageFormat::Pdf ? PictureFormat::Pdf : PictureFormat::Png,
                        std::move(options));
}

std::optional<std::string> QtHost::RunSaveFileDialog(const FileDialogSpec& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptSave);
}

std::optional<std::string> QtHost::RunOpenFileDialog(const FileDialogSpec& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptOpen);
}

std::int64_t QtHost::Milliseconds() {
    // Counted from the start in the constructor, so use differences between readings, not the
    // values as times of day.
    return clock_.elapsed();
}

void QtHost::SetProgressLabel(const std::string& text) {
    // Read when the dialog is created; a dialog already open keeps its old label.
    progressLabel_ = QString::fromStdString(text);
}

// Returns false once the user has cancelled, which can happen only while the dialog exists.
bool QtHost::ReportProgress(double fraction) {
    if (fraction <= 0.0) {
        progress_.reset();
        progressStart_ = clock_.elapsed();
    }
    // Work reported at 400 ms stays quiet, while a report at 500 ms opens the dialog. A final
    // report never opens one just to close it.
    if (!progress_ && fraction < 1.0 && clock_.elapsed() - progressStart_ >= kQuietProgressMs) {
        progress_ = std::make_unique<QProgressDialog>(progressLabel_, QObject::tr("Cancel"), 0,
                                                      kProgressSteps, &parent_);
        progress_->setWindowTitle(QStringLiteral("lom"));
        progress_->setWindowModality(Qt::WindowModal);
        // The quiet time has already passed, so Qt's own delay is turned off.
        progress_->setMinimumDuration(0);
        // Without these two settings the dialog would reset and hide itself at its maximum; its
        // end is decided below instead.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->show();
    }
    if (progress_) {
        progress_->setValue(
            static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kProgressSteps)));
        // Lets a click on Cancel arrive before the flag is read below.
        QCoreApplication::processEvents();
    } else {
        // No dialog holds the input back yet: it waits, as the work has not been seen.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Must be read before the reset, which destroys the dialog and its flag.
    const bool cancelled = progress_ && progress_->wasCanceled();
    if (cancelled || fraction >= 1.0) progress_.reset();
    return !cancelled;
}

}  // namespace lom
