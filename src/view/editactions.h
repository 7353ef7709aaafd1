// The Edit menu's clipboard commands and the Curve menu's exact conversions, on the
// selected curve. The clipboard's forms are the host's: the view hands over and takes
// curves. Each change is one step through the edit path, or nothing and a message why.
#pragma once

#include "view/modemachine.h"
#include "view/overlays.h"
#include "view/viewcore.h"

namespace lom {

void CopySelected(ViewCore& core);
void CutSelected(ViewCore& core);
void DeleteSelected(ViewCore& core);
void Paste(ViewCore& core);

// Split at Parameter (a mode: the construction follows the mouse), Raise Degree (the old
// polygon stays in view beside the new one until the next change), To Bezier Pieces.
void Convert(int command, ViewCore& core, ModeMachine& modes, Overlays& overlays);

}  // namespace lom
