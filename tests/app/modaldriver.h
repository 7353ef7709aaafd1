// Answers modal dialogs and message boxes in tests: steps run in order, each once the
// expected kind of modal window is on top. Clicks are queued so that a dialog a step
// opens runs its own event loop outside the step.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

namespace lom::test {

class ModalDriver {
  public:
    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    }
    ~ModalDriver() {
        timer_.stop();
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal step(s) never ran";
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The next modal window must be a T; `act` gets it.
    template <typename T>
    ModalDriver& Expect(std::function<void(T&)> act) {
        steps_.push_back([act](QWidget& w) {
            T* typed = qobject_cast<T*>(&w);
            if (!typed) return false;
            act(*typed);
            return true;
        });
        idle_.start();
        timer_.start();
        return *this;
    }

    bool Done() const { return steps_.empty(); }

    // Clicks a button from outside the current call chain.
    static void Click(QAbstractButton* button) {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }
    static void Click(QMessageBox& box, QMessageBox::StandardButton which) {
        Click(box.button(which));
    }

  private:
    void Poll() {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        QWidget* top = QApplication::activeModalWidget();
        // A window that just came back on top may still be waiting for the event loop of
        // the one that closed to return: act on it only when it is on top a second time.
        if (top != candidate_) {
            candidate_ = top;
            return;
        }
        if (top && top != handled_ && top->isVisible()) {
            if (steps_.front()(*top)) {
                steps_.pop_front();
                handled_ = top;
                idle_.restart();
                return;
            }
            ADD_FAILURE() << "unexpected modal window: " << top->metaObject()->className() << " \""
                          << top->windowTitle().toStdString() << "\"";
            CloseAll();
            return;
        }
        if (top != handled_) handled_ = nullptr;
        if (idle_.elapsed() > kTimeoutMs) {
            ADD_FAILURE() << "the expected modal window did not appear";
            CloseAll();
        }
    }

    // Unblocks the test after a failure: every modal window is rejected.
    void CloseAll() {
        steps_.clear();
        timer_.stop();
        while (QWidget* top = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(top))
                dialog->reject();
            else
                top->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == top) break;
        }
    }

    static constexpr int kTimeoutMs = 5000;
    QTimer timer_;
    QElapsedTimer idle_;
    std::deque<std::function<bool(QWidget&)>> steps_;
    QPointer<QWidget> handled_;
    QPointer<QWidget> candidate_;
};

// What a message box showed.
struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// A step that records the box and presses `answer`.
inline std::function<void(QMessageBox&)> Answer(QMessageBox::StandardButton answer,
                                                SeenMessage* seen = nullptr) {
    return [answer, seen](QMessageBox& box) {
        if (seen) *seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons()};
        ModalDriver::Click(box, answer);
    };
}

}  // namespace lom::test
