// The application icon and the toolbar buttons, drawn in code so they stay sharp at any
// device pixel ratio.
#pragma once

#include <QIcon>

namespace lom {

QIcon AppIcon();
// The button of a toolbar command (New, Open, Save, Print, About); null for others.
QIcon ToolbarIcon(int command);

}  // namespace lom
