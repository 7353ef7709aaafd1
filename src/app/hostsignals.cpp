/*
 * Turns changes of the watched view into signals by comparing a snapshot of its state, seen_, with
 * a fresh one.
 */
#include "app/hostsignals.h"

#include "view/lomview.h"

namespace lom {

HostSignals::Seen HostSignals::Now() const {
    return {view_->ChangeCount(), view_->Selection(), view_->ActiveCommand(), view_->InSplitMode(),
            view_->FileName()};
}

void HostSignals::Watch(const CLomView* view) {
    view_ = view;
    // The state found here becomes the baseline, so starting to watch emits nothing by itself.
    if (view_) seen_ = Now();
}

void HostSignals::Compare() {
    if (!view_) return;
    const Seen now = Now();
    const Seen before = seen_;
    // Stored before anything is emitted, so a receiver that causes another Compare doesn't get the
    // same changes again.
    seen_ = now;
    if (now.change != before.change || now.file != before.file) {
        Host::DrawingChange change;
        // A fresh history: a drawing of its own came in (New, Open).
        change.all = view_->UndoName().empty() && view_->RedoName().empty();
        emit drawingChanged(change);
    }
    if (now.selection != before.selection) emit selectionChanged();
    if (now.command != before.command || now.split != before.split) emit modeChanged();
}

void HostSignals::NotifyDrawing(const Host::DrawingChange& change) {
    if (view_) {
        // Only the fields this signal covers are updated; a selection or mode change still pending
        // is left for Compare to find.
        seen_.change = view_->ChangeCount();
        seen_.file = view_->FileName();
    }
    emit drawingChanged(change);
}

void HostSignals::NotifySelection() {
    if (view_) seen_.selection = view_->Selection();
    emit selectionChanged();
}

void HostSignals::NotifyMode() {
    if (view_) {
        seen_.command = view_->ActiveCommand();
        seen_.split = view_->InSplitMode();
    }
    emit modeChanged();
}

}  // namespace lom
