// The platform side of the view: the drawing area's surfaces and repaints, Qt's message
// boxes, the three dialogs, the file dialogs, the clock and the progress of an export.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string_view>

#include "app/hostsignals.h"
#include "view/host.h"

class QProgressDialog;
class QWidget;

namespace lom {

class CLomViewWidget;

// "Lom Files (*.lom)|*.lom||" as Qt name filters: {"Lom Files (*.lom)"}.
QStringList ToQtNameFilters(std::string_view filter);

class QtHost : public Host {
  public:
    // dialogParent: the window the boxes and dialogs belong to.
    QtHost(QWidget& dialogParent, CLomViewWidget& canvas);
    ~QtHost() override;

    std::unique_ptr<Surface> AcquireSurface() override;
    void Refresh() override;
    void Invalidate() override;
    void UpdateOverlay() override;
    void StateChanged() override;
    void DrawingChanged(const DrawingChange& change) override;
    void SelectionChanged() override;
    void ModeChanged() override;
    // The notifications as signals, for whoever keeps itself current with the view.
    HostSignals& Signals() { return signals_; }
    // Called whenever the view's shown state changed (the frame updates title, status,
    // cursor and menu items).
    void OnStateChanged(std::function<void()> callback) { stateChanged_ = std::move(callback); }
    // The drawing area's zoom, and who scrolls it to a point.
    double WorldCmPerScreenMm() const override;
    void ShowWorldPoint(Vector2 world) override;
    void OnShowWorldPoint(std::function<void(Vector2)> callback) {
        showWorldPoint_ = std::move(callback);
    }
    // Who fits the drawing area to the drawing.
    void FitDrawing() override;
    void OnFitDrawing(std::function<void()> callback) { fitDrawing_ = std::move(callback); }
    // Called whenever the overlay changed (a drag moves the selected curve).
    void OnOverlayChanged(std::function<void()> callback) { overlayChanged_ = std::move(callback); }

    void ShowMessage(const std::string& text) override;
    void ShowExclamation(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    SaveChoice AskSaveChanges(const std::string& text) override;

    std::optional<SettingsDialogValues> RunSettingsDialog(
        const SettingsDialogValues& initial) override;
    std::optional<double> RunWeightDialog(double initialWeight) override;
    std::optional<double> RunParameterDialog(double initialParameter) override;
    std::optional<double> RunToleranceDialog(double initialCm) override;
    std::optional<CombDialogValues> RunCombSettingsDialog(const CombDialogValues& initial) override;

    std::optional<std::string> RunSaveFileDialog(const FileDialogSpec& dialog) override;
    std::optional<std::string> RunOpenFileDialog(const FileDialogSpec& dialog) override;

    // The curves as JSON text beside an SVG picture (app/clipboardforms.h).
    void PutCurvesOnClipboard(const std::vector<Curve>& curves) override;
    ClipboardCurves CurvesFromClipboard() override;

    std::int64_t Milliseconds() override;
    // Quiet for the first half second, then a window-modal dialog with a bar and Cancel.
    // Events are handled at every call, so the window repaints and the dialog answers.
    void SetProgressLabel(const std::string& text) override;
    bool ReportProgress(double fraction) override;
    // PDF pages and PNG images at the default resolution, as lomtool export writes them.
    WriteResult WritePage(const DisplayList& list, const std::string& path, PageFormat format,
                          const ReplayProgress& progress, FileCalls calls) override;

  private:
    QWidget& parent_;
    CLomViewWidget& canvas_;
    QElapsedTimer clock_;
    std::int64_t progressStart_ = 0;
    std::unique_ptr<QProgressDialog> progress_;
    QString progressLabel_ = QStringLiteral("Exporting the drawing");
    std::function<void()> stateChanged_;
    std::function<void(Vector2)> showWorldPoint_;
    std::function<void()> fitDrawing_;
    std::function<void()> overlayChanged_;
    HostSignals signals_;
};

}  // namespace lom
