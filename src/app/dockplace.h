// Where a dock of the main frame was left (its area, whether it floats and where, whether it
// is shown), remembered in QSettings under a prefix of its own.
#pragma once

#include <QDockWidget>
#include <QMainWindow>
#include <QString>

namespace lom {

// Puts the dock where it was left, or at first in `area`, `width` wide (0: as laid out),
// shown when `visible`.
void RestoreDockPlace(QMainWindow& frame, QDockWidget& dock, const QString& prefix,
                      Qt::DockWidgetArea area, bool visible, int width = 0);
void SaveDockPlace(const QMainWindow& frame, QDockWidget& dock, const QString& prefix);

}  // namespace lom
