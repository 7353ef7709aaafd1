// The view's notifications as Qt signals, for the docks and the frame to subscribe to
// instead of polling the view after every command. The Qt host emits them from its
// overrides of the host's notifications; until the view gives all three everywhere, the
// host also compares what they are about at every StateChanged and overlay change and
// emits what differs (a duplicate is harmless: subscribers skip what they already show).
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

#include "view/host.h"

namespace lom {

class CLomView;

class HostSignals : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The view whose state the comparisons read; null stops them.
    void Watch(const CLomView* view);
    // Emits what changed since the last call or notification.
    void Compare();

    // From the host's notifications.
    void NotifyDrawing(const Host::DrawingChange& change);
    void NotifySelection();
    void NotifyMode();

  signals:
    void drawingChanged(const lom::Host::DrawingChange& change);
    void selectionChanged();
    void modeChanged();

  private:
    // What the last signals were about.
    struct Seen {
        std::uint64_t change = 0;
        int selection = -1;
        int command = 0;
        bool split = false;
        std::string file;
    };
    Seen Now() const;

    const CLomView* view_ = nullptr;
    Seen seen_;
};

}  // namespace lom
