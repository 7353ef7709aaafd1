// Every command the view handles, in one table: its number (view/commands.h), its handler,
// whether it runs a mode of clicks (checked while it runs, repeated by a right click),
// its check mark and its enabled state. Dispatch, the check marks, the repeat, the mode
// query and the shell's menus all read this table, so a command is one row and one handler.
#pragma once

#include <span>

#include "files/atomicfile.h"

namespace lom {

class ViewCore;
class ModeMachine;
class Overlays;
struct DrawingFile;

// The view's parts as the handlers see them.
struct ViewParts {
    ViewCore& core;
    ModeMachine& modes;
    Overlays& overlays;
    DrawingFile& file;
    const FileCalls& exportCalls;
};

struct ViewCommand {
    int number = 0;
    void (*run)(ViewParts&) = nullptr;
    bool mode = false;
    // A toggle's state; null for a command without one (a mode is checked while it runs).
    bool (*checked)(const ViewParts&) = nullptr;
    // Null for a command that is always enabled.
    bool (*enabled)(const ViewParts&) = nullptr;
    // Leaves the split mode running: changes neither the curves nor the selection.
    bool keepsSplit = false;

    bool Checkable() const { return mode || checked != nullptr; }
};

std::span<const ViewCommand> ViewCommands();
// The row of `number`; null for a number the view does not handle.
const ViewCommand* FindViewCommand(int number);

}  // namespace lom
