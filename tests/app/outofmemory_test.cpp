// Running out of memory in an event handler ends that action with a message; the program
// and the drawing go on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <new>

#include "app/lomapplication.h"

namespace lom {
namespace {

class Greedy : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++calls;
            throw std::bad_alloc();
        }
        return QObject::event(e);
    }
    int calls = 0;
};

TEST(OutOfMemoryTest, AnEventThatRunsOutOfMemoryIsReportedAndTheLoopGoesOn) {
    auto* app = static_cast<LomApplication*>(QCoreApplication::instance());
    QStringList told;
    app->SetOutOfMemoryReporter([&told](const QString& text) { told << text; });

    Greedy greedy;
    QEvent first(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&greedy, &first));
    QCoreApplication::postEvent(&greedy, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    EXPECT_EQ(greedy.calls, 2);
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], LomApplication::OutOfMemoryText());
    app->SetOutOfMemoryReporter({});
}

}  // namespace
}  // namespace lom
