/*
 * Saves where a dock stands as four QSettings values under the caller's prefix, and puts it back
 * from the same four. Saving and restoring share only these key names, so a key renamed on one
 * side must be renamed on the other.
 */
#include "app/dockplace.h"

#include <QSettings>

namespace lom {

namespace {

// A stored number that is no single dock area, such as 0, makes RestoreDockPlace use the caller's
// default area instead.
bool IsDockArea(int area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
           area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

}  // namespace

void RestoreDockPlace(QMainWindow& frame, QDockWidget& dock, const QString& prefix,
                      Qt::DockWidgetArea area, bool visible, int width) {
    const QSettings settings;
    const int stored = settings.value(prefix + QStringLiteral("Area"), int(area)).toInt();
    frame.addDockWidget(IsDockArea(stored) ? static_cast<Qt::DockWidgetArea>(stored) : area, &dock);
    if (width > 0) frame.resizeDocks({&dock}, {width}, Qt::Horizontal);
    // The dock joins the frame first and floats after, so it has an area to go back to.
    if (settings.value(prefix + QStringLiteral("Floating"), false).toBool()) {
        dock.setFloating(true);
        dock.restoreGeometry(settings.value(prefix + QStringLiteral("Geometry")).toByteArray());
    }
    dock.setVisible(settings.value(prefix + QStringLiteral("Visible"), visible).toBool());
}

void SaveDockPlace(const QMainWindow& frame, QDockWidget& dock, const QString& prefix) {
    QSettings settings;
    settings.setValue(prefix + QStringLiteral("Area"), int(frame.dockWidgetArea(&dock)));
    settings.setValue(prefix + QStringLiteral("Floating"), dock.isFloating());
    settings.setValue(prefix + QStringLiteral("Geometry"), dock.saveGeometry());
    // isHidden stays false for a dock whose frame is merely off the screen.
    settings.setValue(prefix + QStringLiteral("Visible"), !dock.isHidden());
}

}  // namespace lom
