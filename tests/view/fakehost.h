// A scripted host for driving CLomView in tests: questions and dialogs are answered from
// queues, every message and dialog is recorded together with the overlay on screen when
// it came up, a refresh repaints the picture into a fresh recording through the view's
// hooks, and the clock only moves when the test moves it. Operation surfaces record into
// one "screen", on which the view must never draw.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/svgwriter.h"
#include "support/recordingsurface.h"
#include "view/host.h"
#include "view/lomview.h"

namespace lom::test {

// Device resolution of every fake surface: 4 dots per mm, so one pixel is 0.025 cm.
inline constexpr double kDotsPerMm = 4.0;

struct HostMessage {
    enum Kind { Info, Exclamation, OkCancel, YesNo, SaveChanges };
    Kind kind;
    std::string text;
};

class FakeHost;

// An operation surface: its own mapping state, its drawing recorded on the host's screen.
class ScreenSurface : public Surface {
  public:
    ScreenSurface(RecordingSurface& screen, int& live) : screen_(screen), live_(live) { ++live_; }
    ~ScreenSurface() override { --live_; }

    void SetMappingMode(int mode) override {
        own_.SetMappingMode(mode);
        screen_.SetMappingMode(mode);
    }
    DeviceSize LogicalToDeviceSize(int w, int h) const override {
        return own_.LogicalToDeviceSize(w, h);
    }
    void SetViewportOrigin(int x, int y) override {
        own_.SetViewportOrigin(x, y);
        screen_.SetViewportOrigin(x, y);
    }
    LogicalPoint DeviceToLogical(int x, int y) const override { return own_.DeviceToLogical(x, y); }
    void MoveTo(LogicalPoint p) override { screen_.MoveTo(p); }
    void LineTo(LogicalPoint p) override { screen_.LineTo(p); }
    void SelectPen(RgbColor c, int width) override { screen_.SelectPen(c, width); }
    void ReleasePen() override { screen_.ReleasePen(); }
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor c) override {
        screen_.FillPolygon(points, c);
    }
    void DrawLabel(LogicalPoint p, int height, std::string_view text, RgbColor c) override {
        screen_.DrawLabel(p, height, text, c);
    }

  private:
    RecordingSurface own_{kDotsPerMm};
    RecordingSurface& screen_;
    int& live_;
};

class FakeHost : public Host {
  public:
    void Attach(CLomView& view) { view_ = &view; }

    std::unique_ptr<Surface> AcquireSurface() override {
        ++surfacesAcquired;
        return std::make_unique<ScreenSurface>(screen, liveSurfaces);
    }
    void Refresh() override {
        ++refreshes;
        if (!view_ || !repaintOnRefresh) return;
        lastPaint = RecordingSurface(kDotsPerMm);
        view_->OnPrepareDC(lastPaint);
        view_->OnDraw(lastPaint);
    }
    void Invalidate() override { ++invalidates; }
    void UpdateOverlay() override { ++overlayUpdates; }
    void StateChanged() override { ++stateChanges; }
    void DrawingChanged(const DrawingChange& change) override { drawingChanges.push_back(change); }
    void SelectionChanged() override { ++selectionChanges; }
    void ModeChanged() override { ++modeChanges; }
    void FitDrawing() override { ++fits; }
    void ShowWorldPoint(Vector2 world) override { shownPoints.push_back(world); }

    // The overlay as the view would draw it now.
    RecordingSurface Overlay() const {
        RecordingSurface s(kDotsPerMm);
        if (!view_) return s;
        view_->OnPrepareDC(s);
        view_->OnDrawOverlay(s);
        return s;
    }
    // The picture as the view would draw it now.
    RecordingSurface Picture() const {
        RecordingSurface s(kDotsPerMm);
        if (!view_) return s;
        view_->OnPrepareDC(s);
        view_->OnDraw(s);
        return s;
    }

    void ShowMessage(const std::string& text) override {
        messages.push_back({HostMessage::Info, text});
    }
    void ShowExclamation(const std::string& text) override {
        messages.push_back({HostMessage::Exclamation, text});
    }
    bool AskOkCancel(const std::string& text) override {
        messages.push_back({HostMessage::OkCancel, text});
        overlayAtDialog = Overlay();
        return Next(okCancel, false, "OK/Cancel question");
    }
    bool AskYesNo(const std::string& text) override {
        messages.push_back({HostMessage::YesNo, text});
        return Next(yesNo, false, "Yes/No question");
    }
    SaveChoice AskSaveChanges(const std::string& text) override {
        messages.push_back({HostMessage::SaveChanges, text});
        return Next(saveChanges, SaveChoice::Cancel, "save-changes question");
    }

    std::optional<SettingsDialogValues> RunSettingsDialog(
        const SettingsDialogValues& initial) override {
        settingsShown.push_back(initial);
        overlayAtDialog = Overlay();
        return Next(settings, std::optional<SettingsDialogValues>(), "settings dialog");
    }
    std::optional<double> RunWeightDialog(double initialWeight) override {
        weightsShown.push_back(initialWeight);
        overlayAtDialog = Overlay();
        return Next(weights, std::optional<double>(), "weight dialog");
    }
    std::optional<double> RunParameterDialog(double initialParameter) override {
        parametersShown.push_back(initialParameter);
        overlayAtDialog = Overlay();
        return Next(parameters, std::optional<double>(), "parameter dialog");
    }
    std::optional<double> RunToleranceDialog(double initialCm) override {
        tolerancesShown.push_back(initialCm);
        return Next(tolerances, std::optional<double>(), "tolerance dialog");
    }
    std::optional<CombDialogValues> RunCombSettingsDialog(
        const CombDialogValues& initial) override {
        combsShown.push_back(initial);
        return Next(combs, std::optional<CombDialogValues>(), "comb settings dialog");
    }
    std::optional<std::string> RunSaveFileDialog(const FileDialogSpec& dialog) override {
        saveDialogs.push_back(dialog);
        return Next(saveFiles, std::optional<std::string>(), "save file dialog");
    }
    std::optional<std::string> RunOpenFileDialog(const FileDialogSpec& dialog) override {
        openDialogs.push_back(dialog);
        return Next(openFiles, std::optional<std::string>(), "open file dialog");
    }

    // A clipboard of curves; `clipboardError` stands for text that is no drawing.
    void PutCurvesOnClipboard(const std::vector<Curve>& curves) override { clipboard = curves; }
    ClipboardCurves CurvesFromClipboard() override {
        if (!clipboardError.empty()) return {{}, clipboardError, {}};
        return {clipboard, clipboard.empty() ? "The clipboard holds no curves." : "",
                clipboardSkipped};
    }
    std::string clipboardSkipped;

    std::int64_t Milliseconds() override { return now; }

    // Pages are written as the SVG of their list, through the same file calls and progress.
    struct Page {
        std::string path;
        PageFormat format;
    };
    WriteResult WritePage(const DisplayList& list, const std::string& path, PageFormat format,
                          const ReplayProgress& progress, FileCalls calls) override {
        pages.push_back({path, format});
        return WriteSvg(list, path, SvgWindow(), std::move(calls), progress);
    }

    // Messages of one kind, in order.
    std::vector<std::string> Texts(HostMessage::Kind kind) const {
        std::vector<std::string> out;
        for (const auto& m : messages)
            if (m.kind == kind) out.push_back(m.text);
        return out;
    }

    RecordingSurface screen{kDotsPerMm};
    RecordingSurface lastPaint{kDotsPerMm};
    bool repaintOnRefresh = true;
    // The overlay when the last question or dialog came up.
    RecordingSurface overlayAtDialog{kDotsPerMm};

    std::vector<Vector2> shownPoints;
    std::deque<bool> okCancel;
    std::deque<bool> yesNo;
    std::deque<SaveChoice> saveChanges;
    std::deque<std::optional<SettingsDialogValues>> settings;
    std::deque<std::optional<double>> weights;
    std::deque<std::optional<double>> parameters;
    std::deque<std::optional<double>> tolerances;
    std::deque<std::optional<std::string>> saveFiles;
    std::deque<std::optional<std::string>> openFiles;
    std::deque<std::optional<CombDialogValues>> combs;

    std::vector<Curve> clipboard;
    std::string clipboardError;

    std::vector<HostMessage> messages;
    std::vector<SettingsDialogValues> settingsShown;
    std::vector<double> weightsShown;
    std::vector<double> parametersShown;
    std::vector<double> tolerancesShown;
    std::vector<FileDialogSpec> saveDialogs;
    std::vector<FileDialogSpec> openDialogs;
    std::vector<CombDialogValues> combsShown;
    std::vector<Page> pages;
    int refreshes = 0;
    int invalidates = 0;
    int overlayUpdates = 0;
    int stateChanges = 0;
    std::vector<DrawingChange> drawingChanges;
    int selectionChanges = 0;
    int modeChanges = 0;
    int fits = 0;
    int surfacesAcquired = 0;
    int liveSurfaces = 0;
    std::int64_t now = 0;

  protected:
    // An unscripted question fails the test and is answered as cancelled.
    template <typename T>
    T Next(std::deque<T>& queue, T fallback, const char* what) {
        if (queue.empty()) {
            ADD_FAILURE() << "unscripted " << what;
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }

    CLomView* view_ = nullptr;
};

// Device pixel of a world point on every fake surface (origin at 580, 396; 40 px per cm).
inline int DeviceX(double wx) {
    return static_cast<int>(std::lround(580.0 + wx * 10.0 * kDotsPerMm));
}
inline int DeviceY(double wy) {
    return static_cast<int>(std::lround(396.0 - wy * 10.0 * kDotsPerMm));
}

// A view on a fake host with helpers that speak in world coordinates.
class ViewFixture : public ::testing::Test {
  protected:
    ViewFixture() { host.Attach(view); }

    void Click(double x, double y) { view.OnLeftButtonDown(DeviceX(x), DeviceY(y)); }
    void RightClick() { view.OnRightButtonDown(0, 0); }
    void Move(double x, double y) { view.OnMouseMove(DeviceX(x), DeviceY(y)); }
    void Release(double x, double y) { view.OnLeftButtonUp(DeviceX(x), DeviceY(y)); }

    // Enters a curve of the given kind (1 to 4, 8) through the menu, the clicks and a right click.
    // The new curve comes selected; Enter leaves nothing selected, as most tests want to see
    // the picture and overlay without the selection's highlight.
    void EnterSelected(CurveKind kind, const std::vector<Vector2>& points) {
        view.OnCommand(kind == CurveKind::Nurbs ? 32908 : 32780 + static_cast<int>(kind) - 1);
        for (Vector2 p : points) Click(p.x, p.y);
        RightClick();
    }
    void Enter(CurveKind kind, const std::vector<Vector2>& points) {
        EnterSelected(kind, points);
        view.Select(-1);
    }

    FakeHost host;
    CLomView view{host};
};

}  // namespace lom::test

namespace lom::test {

// Calls from index `from` on that satisfy `pred`.
template <typename Pred>
std::vector<SurfaceCall> CallsWhere(const RecordingSurface& s, Pred pred, std::size_t from = 0) {
    std::vector<SurfaceCall> out;
    const auto& calls = s.Calls();
    for (std::size_t i = from; i < calls.size(); ++i)
        if (pred(calls[i])) out.push_back(calls[i]);
    return out;
}

inline std::size_t PensOf(const RecordingSurface& s, RgbColor color, std::size_t from = 0) {
    return CallsWhere(
               s,
               [&](const SurfaceCall& c) {
                   return c.kind == SurfaceCall::SelectPen && c.color == color;
               },
               from)
        .size();
}

inline std::size_t PensOf(const RecordingSurface& s, RgbColor color, int width,
                          std::size_t from = 0) {
    return CallsWhere(
               s,
               [&](const SurfaceCall& c) {
                   return c.kind == SurfaceCall::SelectPen && c.color == color && c.value == width;
               },
               from)
        .size();
}

inline std::size_t FillsOf(const RecordingSurface& s, RgbColor color, std::size_t from = 0) {
    return CallsWhere(
               s,
               [&](const SurfaceCall& c) {
                   return c.kind == SurfaceCall::Fill && c.color == color;
               },
               from)
        .size();
}

// The points of each pen stroke (MoveTo/LineTo runs between SelectPen and ReleasePen).
struct Stroke {
    RgbColor color;
    int width = 0;
    std::vector<LogicalPoint> points;
};

inline std::vector<Stroke> Strokes(const RecordingSurface& s, std::size_t from = 0) {
    std::vector<Stroke> out;
    const auto& calls = s.Calls();
    bool open = false;
    for (std::size_t i = from; i < calls.size(); ++i) {
        const SurfaceCall& c = calls[i];
        if (c.kind == SurfaceCall::SelectPen) {
            out.push_back({c.color, c.value, {}});
            open = true;
        } else if (c.kind == SurfaceCall::ReleasePen) {
            open = false;
        } else if (open && (c.kind == SurfaceCall::MoveTo || c.kind == SurfaceCall::LineTo)) {
            out.back().points.push_back(c.point);
        }
    }
    return out;
}

inline LogicalPoint Logical(double x, double y) {
    return {static_cast<int>(x * 1000.0), static_cast<int>(y * 1000.0)};
}

inline Vector2 PointOf(const Curve& c, int i) {
    return c.controlPoints.At(i).FromHomogeneous();
}

}  // namespace lom::test
