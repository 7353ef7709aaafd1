// What lomtool needs to paint pages headless: a Qt application object on the offscreen
// platform (unless one is set), with Qt's own chatter kept off standard error.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace lom::cli {

// Null when an application object exists already.
std::unique_ptr<QGuiApplication> PageApplication(int& argc, char** argv);

}  // namespace lom::cli
