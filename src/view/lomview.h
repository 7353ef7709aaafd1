// The editor's controller: owns the drawing and all interaction state, receives commands
// by number and mouse events in device pixels, and talks to the platform only through
// Host and Surface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "output/displaylist.h"
#include "output/viewport.h"
#include "view/host.h"

namespace lom {

class CLomView {
  public:
    explicit CLomView(Host& host);
    ~CLomView();
    CLomView(const CLomView&) = delete;
    CLomView& operator=(const CLomView&) = delete;

    // Every command the view handles (see view/commands.h); any other number is ignored
    // and false is returned.
    bool OnCommand(int command);
    // Check mark of a command's menu item ("Control polygons", "Grid").
    bool IsCommandChecked(int command) const;

    void OnLeftButtonDown(int deviceX, int deviceY);
    void OnRightButtonDown(int deviceX, int deviceY);
    void OnMouseMove(int deviceX, int deviceY);
    void OnLeftButtonUp(int deviceX, int deviceY);

    // Paint and print hooks: for every paint, page and preview page the host calls
    // OnPrepareDC and then OnDraw on the same surface.
    void OnPrepareDC(Surface& surface);
    void OnDraw(Surface& surface);
    void OnBeginPrinting();
    void OnEndPrinting();

    // Opens a drawing by path (a file named on the command line), with Open's messages.
    bool OpenDrawingPath(const std::string& path);
    // Asks whether to save unsaved changes; false when the user cancels (keep running).
    bool QueryClose();
    bool IsModified() const;

    const std::vector<Curve>& Curves() const;
    const std::string& FileName() const;

  private:
    Host& host_;
};

}  // namespace lom
