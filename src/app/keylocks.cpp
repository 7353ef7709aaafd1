#include "app/keylocks.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace lom {

namespace {
bool IsKeypadNavigation(int key) {
    switch (key) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
        case Qt::Key_Clear:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool KeyLocks::Observe(const QKeyEvent& event) {
    const KeyLocks before = *this;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const int key = event.key();
    if (key == Qt::Key_CapsLock) {
        caps = !caps;
    } else if (key == Qt::Key_NumLock) {
        num = !num;
    } else if (key == Qt::Key_ScrollLock) {
        scroll = !scroll;
    } else if (event.modifiers() & Qt::KeypadModifier) {
        // With Num Lock on the keypad types digits; off, it moves (Shift swaps the two).
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            num = !shift;
        else if (IsKeypadNavigation(key))
            num = shift;
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z && event.text().size() == 1 &&
               !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Caps Lock inverts what Shift does to a letter.
        const bool upper = event.text().front().isUpper();
        caps = upper != shift;
    }
    return caps != before.caps || num != before.num || scroll != before.scroll;
}

KeyLockWatcher::KeyLockWatcher(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyLockWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the filter again for every widget it is passed on to; only its
    // delivery to the window counts.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        state_.Observe(*static_cast<QKeyEvent*>(event)))
        emit Changed();
    return QObject::eventFilter(watched, event);
}

}  // namespace lom
