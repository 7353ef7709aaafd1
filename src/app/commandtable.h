// The shell's resources as data: menu 128, the accelerator table, toolbar 128 and the
// prompt strings shown in the status bar.
#pragma once

#include <span>
#include <string_view>

namespace lom {

// One entry of a popup menu; command 0 is a separator.
struct MenuItem {
    int command;
    std::string_view text;
};

struct MenuPopup {
    std::string_view text;
    std::span<const MenuItem> items;
};

// Key sequences in QKeySequence's portable text form.
struct Accelerator {
    std::string_view keys;
    int command;
};

std::span<const MenuPopup> MainMenu();
std::span<const Accelerator> Accelerators();
// Toolbar buttons in order; 0 is a separator.
std::span<const int> ToolbarCommands();

// The prompt of a command ("" when it has none). The part after "\n", where present, is
// the tooltip of its toolbar button.
std::string_view CommandPrompt(int command);

// Which items are checkable and enabled is in the command tables: the view's
// (view/commandtable.h) and the frame's own.
// The buttons of the second toolbar, one per mode; 0 is a separator.
std::span<const int> ModeToolbarCommands();

}  // namespace lom
