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

// Checkable menu items: "Control polygons", "Grid", "&Toolbar", "&Status Bar", "Smooth
// lines", "Curve Data", "Curvature Comb", "Continuity Marks", "Curvature Readout", "Curvature
// Plot", "Construction", and the commands that run a mode (checked while it runs).
bool IsCheckableCommand(int command);
bool IsModeCommand(int command);
// The buttons of the second toolbar, one per mode; 0 is a separator.
std::span<const int> ModeToolbarCommands();

}  // namespace lom
