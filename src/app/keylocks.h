// What the status bar's CAP, NUM and SCRL indicators show. Qt does not report lock keys,
// so the state is learnt from key events: a lock key toggles it, and typed letters and
// keypad keys reveal it. Until then a lock counts as off.
#pragma once

#include <QObject>

class QKeyEvent;

namespace lom {

struct KeyLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    // Updates the state from one key press; true when something changed.
    bool Observe(const QKeyEvent& event);
};

// Watches the application's key presses and reports changes.
class KeyLockWatcher : public QObject {
    Q_OBJECT

  public:
    explicit KeyLockWatcher(QObject* parent);
    const KeyLocks& State() const { return state_; }

  signals:
    void Changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyLocks state_;
};

}  // namespace lom
