#include "app/qthost.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include "app/clipboardforms.h"
#include "app/lomviewwidget.h"
#include "app/parameterinputdlg.h"
#include "app/settingscurvedlg.h"
#include "app/weightchangedlg.h"

namespace lom {

namespace {

constexpr int kOverwritePrompt = 0x2;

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
    return QFile::encodeName(files.front()).toStdString();
}

}  // namespace

QStringList ToQtNameFilters(std::string_view filter) {
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
            .split(QLatin1Char('|'));
    QStringList result;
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
    clock_.start();
}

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
    if (overlayChanged_) overlayChanged_();
}

void QtHost::StateChanged() {
    if (stateChanged_) stateChanged_();
}

double QtHost::WorldCmPerScreenMm() const {
    return canvas_.Mapping().WorldCmPerScreenMm();
}

void QtHost::ShowWorldPoint(Vector2 world) {
    if (showWorldPoint_) showWorldPoint_(world);
}

void QtHost::PutCurvesOnClipboard(const std::vector<Curve>& curves) {
    QGuiApplication::clipboard()->setMimeData(CurvesMimeData(curves).release());
}

ClipboardCurves QtHost::CurvesFromClipboard() {
    return CurvesFromJson(QGuiApplication::clipboard()->text().toStdString());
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
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Value();
}

std::optional<std::string> QtHost::RunSaveFileDialog(const FileDialogSpec& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptSave);
}

std::optional<std::string> QtHost::RunOpenFileDialog(const FileDialogSpec& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptOpen);
}

std::int64_t QtHost::Milliseconds() {
    return clock_.elapsed();
}

}  // namespace lom
