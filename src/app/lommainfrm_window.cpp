// LOmCMainFrame: the window as it was left (size, place, the toolbars and docks through Qt's
// own state), the docks' toggles, and the zoom: the last zoom command again at the start,
// and a fresh drawing shown at 100 % when its sheet fits the window, else the whole sheet.
#include <QDockWidget>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/canvas/canvasarea.h"
#include "app/canvas/lomviewwidget.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/lommainfrm.h"
#include "app/qthost.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kStateKey = QStringLiteral("Window/State");
const QString kZoomModeKey = QStringLiteral("Window/ZoomMode");
const QString kZoomKey = QStringLiteral("Window/Zoom");
// Raised when a dock or toolbar comes or goes, so that an older state is not applied.
constexpr int kStateVersion = 1;
constexpr int kZoomMessageMs = 5000;

bool IsDockArea(int area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
           area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

// Where the docks were kept before the window had a state of its own: read once, so that
// nobody loses a place, then dropped.
void AdoptOldDockPlace(QMainWindow& frame, QDockWidget& dock, const QString& prefix,
                       QSettings& settings, bool apply) {
    const QString area = prefix + QStringLiteral("Area");
    const QString floating = prefix + QStringLiteral("Floating");
    const QString geometry = prefix + QStringLiteral("Geometry");
    const QString visible = prefix + QStringLiteral("Visible");
    if (apply && settings.contains(area)) {
        const int stored = settings.value(area).toInt();
        if (IsDockArea(stored)) frame.addDockWidget(static_cast<Qt::DockWidgetArea>(stored), &dock);
    }
    if (apply && settings.value(floating, false).toBool()) {
        dock.setFloating(true);
        dock.restoreGeometry(settings.value(geometry).toByteArray());
    }
    if (apply && settings.contains(visible)) dock.setVisible(settings.value(visible).toBool());
    for (const QString& key : {area, floating, geometry, visible}) settings.remove(key);
}

QString ZoomModeName(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::ActualSize:
            return QStringLiteral("actual");
        case ZoomMode::FitSheet:
            return QStringLiteral("sheet");
        case ZoomMode::FitDrawing:
            return QStringLiteral("drawing");
        case ZoomMode::Zoom:
            return QStringLiteral("zoom");
        case ZoomMode::None:
            break;
    }
    return {};
}

std::optional<ZoomMode> ZoomModeFromName(const QString& name) {
    for (ZoomMode mode :
         {ZoomMode::ActualSize, ZoomMode::FitSheet, ZoomMode::FitDrawing, ZoomMode::Zoom})
        if (name == ZoomModeName(mode)) return mode;
    return std::nullopt;
}

}  // namespace

void LOmCMainFrame::UseDockToggle(int command, QDockWidget& dock) {
    // The dock's own toggle takes the command's place in the menus and keeps its text,
    // prompt and number; it is checked exactly while the dock is shown.
    QAction* old = Action(command);
    QAction* toggle = dock.toggleViewAction();
    if (!old || old == toggle) return;
    toggle->setText(old->text());
    toggle->setObjectName(old->objectName());
    toggle->setData(old->data());
    toggle->setStatusTip(old->statusTip());
    toggle->setToolTip(old->toolTip());
    toggle->setIconVisibleInMenu(false);
    for (QObject* user : old->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(user)) {
            widget->insertAction(old, toggle);
            widget->removeAction(old);
        }
    actions_[command] = toggle;
    delete old;
}

void LOmCMainFrame::RestoreWindow() {
    UseDockToggle(cmd::kViewCurveData, *panel_);
    UseDockToggle(cmd::kViewCurvaturePlot, *plotDock_);
    UseDockToggle(cmd::kViewConstruction, *parameterDock_);
    UseDockToggle(cmd::kViewBasisFunctions, *basisDock_);

    QSettings settings;
    const bool hasState = restoreState(settings.value(kStateKey).toByteArray(), kStateVersion);
    AdoptOldDockPlace(*this, *panel_, QStringLiteral("CurveData/"), settings, !hasState);
    AdoptOldDockPlace(*this, *plotDock_, QStringLiteral("CurvaturePlot/"), settings, !hasState);
    AdoptOldDockPlace(*this, *parameterDock_, QStringLiteral("Construction/"), settings, !hasState);
    AdoptOldDockPlace(*this, *basisDock_, QStringLiteral("BasisFunctions/"), settings, !hasState);
    restoredGeometry_ = restoreGeometry(settings.value(kGeometryKey).toByteArray());

    // A drawing of its own (New, Open) starts at a zoom that shows its sheet.
    connect(&host_->Signals(), &HostSignals::drawingChanged, this,
            [this](const Host::DrawingChange& change) {
                if (change.all) ShowFreshDrawing(/*say=*/true);
            });
}

void LOmCMainFrame::SaveWindow() {
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState(kStateVersion));
    const ZoomMode mode = area_->LastZoom();
    if (mode == ZoomMode::None) {
        settings.remove(kZoomModeKey);
        settings.remove(kZoomKey);
        return;
    }
    settings.setValue(kZoomModeKey, ZoomModeName(mode));
    settings.setValue(kZoomKey, area_->LastZoomValue());
}

void LOmCMainFrame::ShowFreshDrawing(bool say) {
    // Not a choice of the user's: the last zoom command stays the one remembered.
    const ZoomMode mode = area_->LastZoom();
    const double zoom = area_->LastZoomValue();
    area_->FitSheet();
    if (canvas_->Mapping().Zoom() >= 1.0) area_->ActualSize();
    area_->SetLastZoom(mode, zoom);
    if (!say) return;
    statusBar()->showMessage(canvas_->Mapping().Zoom() >= 1.0
                                 ? QStringLiteral("Shown at 100 %")
                                 : QStringLiteral("Shown at %1 %, the whole sheet")
                                       .arg(canvas_->Mapping().Zoom() * 100.0, 0, 'f', 0),
                             kZoomMessageMs);
}

void LOmCMainFrame::ShowStartZoom() {
    const QSettings settings;
    const std::optional<ZoomMode> mode = ZoomModeFromName(settings.value(kZoomModeKey).toString());
    if (!mode) {
        // The zoom field says it; the message pane keeps "Ready".
        ShowFreshDrawing(/*say=*/false);
        return;
    }
    switch (*mode) {
        case ZoomMode::ActualSize:
            area_->ActualSize();
            break;
        case ZoomMode::FitSheet:
            area_->FitSheet();
            break;
        case ZoomMode::FitDrawing:
            area_->SetContent(DrawingBounds(true));
            if (view_->Curves().empty())
                area_->FitSheet();
            else
                area_->Fit(DrawingBounds(false));
            area_->SetLastZoom(ZoomMode::FitDrawing, canvas_->Mapping().Zoom());
            break;
        case ZoomMode::Zoom:
        case ZoomMode::None:
            area_->ZoomTo(settings.value(kZoomKey, 1.0).toDouble());
            break;
    }
}

}  // namespace lom
