// What the view needs from the platform: a drawing surface of its client area, repaints,
// message boxes, the three modal dialogs, the file dialogs, the clipboard and a
// millisecond clock, and progress of long work. The Qt shell implements it; the tests use a
// scripted fake. The notifications, the zoom, the clipboard and the progress have defaults for
// hosts that show nothing of them (true size, nothing to scroll, no clipboard).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "curves/curvesettings.h"
#include "files/atomicfile.h"
#include "files/quotedpath.h"
#include "geometry/vector.h"
#include "output/analysispicture.h"
#include "output/displaylist.h"
#include "output/replay.h"
#include "output/surface.h"

namespace lom {

// Values shown and returned by the curve settings dialog: the curve's settings. On OK
// `kind` is the selected kind row + 1, or 0 when no row was selected (curves of kinds 5 to 7
// have no row); the dialog does not show the sample count and returns it as given.
using SettingsDialogValues = CurveSettings;

// A file dialog as the view describes it; `filter` uses the "Name (*.ext)|*.ext||" form.
struct FileDialogSpec {
    std::string defaultExtension;
    std::string fileName;  // proposed name (the save dialog keeps the name chosen last)
    std::string filter;
    std::string title;
    int options = 6;  // hide read-only, prompt before overwrite
};

enum class SaveChoice { Save, Discard, Cancel };

// What the comb settings dialog shows and returns: the comb's density and scale, and
// whether every curve has its comb even while one is selected.
struct CombDialogValues {
    CombSettings comb;
    bool forAll = false;
};

// The page files the platform writes for the view (it knows their painting).
enum class PageFormat { Pdf, Png };

// What the clipboard offers to paste: curves, or why there are none.
struct ClipboardCurves {
    std::vector<Curve> curves;
    std::string error;  // empty when `curves` holds the paste
    // What an imported picture held that did not become curves, as an import says it.
    std::string skipped;
};

class Host {
  public:
    virtual ~Host() = default;

    // A fresh surface of the client area; the view prepares its mapping itself and uses
    // it to map device points. The screen is drawn only through the view's hooks.
    virtual std::unique_ptr<Surface> AcquireSurface() = 0;
    // The picture (the draw hook) is out of date: render it again and show it now.
    virtual void Refresh() = 0;
    // The picture is out of date: render it again at the next paint cycle.
    virtual void Invalidate() = 0;
    // Only the overlay changed: draw the frame again (cached picture, then the overlay).
    virtual void UpdateOverlay() {}
    // The state the shell shows changed: mode, status message, cursor, file name, the
    // modified flag, the Undo and Redo items.
    virtual void StateChanged() {}
    // Finer notifications the shell's panels subscribe to, so that nothing polls: the curves
    // of the drawing changed (an edit, undo, redo, open, import) and which ones (indices in
    // the drawing after the change; empty `changed` with `all` for a whole new drawing); the
    // selection or the current curve changed; the mode changed.
    struct DrawingChange {
        bool all = false;
        std::vector<int> changed;  // replaced or inserted, indices after the change
        std::vector<int> removed;  // indices before the change
    };
    virtual void DrawingChanged(const DrawingChange& change) { (void)change; }
    virtual void SelectionChanged() {}
    virtual void ModeChanged() {}
    // World centimetres one millimetre of the screen covers: 0.1 at 100 %. Pick distances
    // and markers are screen sizes and use it.
    virtual double WorldCmPerScreenMm() const { return 0.1; }
    // The user must see world point p next: scroll it into view if it is out of sight.
    virtual void ShowWorldPoint(Vector2) {}
    // Curves the user has not seen came in (an import): show the whole drawing.
    virtual void FitDrawing() {}

    // Plain message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // Message box with the exclamation icon and an OK button.
    virtual void ShowExclamation(const std::string& text) = 0;
    // OK/Cancel question; true for OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Yes (save) / No (discard) / Cancel question about unsaved changes.
    virtual SaveChoice AskSaveChanges(const std::string& text) = 0;

    // Modal dialogs: the initial values in, the accepted values out, nullopt on Cancel.
    virtual std::optional<SettingsDialogValues> RunSettingsDialog(
        const SettingsDialogValues& initial) = 0;
    virtual std::optional<double> RunWeightDialog(double initialWeight) = 0;
    virtual std::optional<double> RunParameterDialog(double initialParameter) = 0;
    // The distance in cm a knot removal may move the curve; nullopt on Cancel.
    virtual std::optional<double> RunToleranceDialog(double initialCm) {
        (void)initialCm;
        return std::nullopt;
    }
    virtual std::optional<CombDialogValues> RunCombSettingsDialog(const CombDialogValues& initial) {
        (void)initial;
        return std::nullopt;
    }

    // File dialogs: the chosen full path, nullopt when not confirmed.
    virtual std::optional<std::string> RunSaveFileDialog(const FileDialogSpec& dialog) = 0;
    virtual std::optional<std::string> RunOpenFileDialog(const FileDialogSpec& dialog) = 0;

    // The clipboard: Copy and Cut put curves on it, Paste takes them from it.
    virtual void PutCurvesOnClipboard(const std::vector<Curve>& curves) { (void)curves; }
    virtual ClipboardCurves CurvesFromClipboard() { return {{}, "There is no clipboard.", {}}; }

    virtual std::int64_t Milliseconds() = 0;

    // How far long work (an export) got: 0 starts it, 1 ends it, and the calls between are
    // a few milliseconds apart at least. False cancels the work, which then ends without a
    // further call. The host may show a dialog for work that takes long and must close it
    // at the end.
    // What the progress of the next long work is called ("Exporting the drawing").
    virtual void SetProgressLabel(const std::string& text) { (void)text; }
    virtual bool ReportProgress(double fraction) {
        (void)fraction;
        return true;
    }

    // Writes `list` as a page file at true size (a PDF page, a PNG image of the page) through
    // `calls`, telling `progress` how far it got (false stops it, and nothing is written);
    // the file appears only when complete.
    virtual WriteResult WritePage(const DisplayList& list, const std::string& path,
                                  PageFormat format, const ReplayProgress& progress,
                                  FileCalls calls) {
        (void)list;
        (void)format;
        (void)progress;
        (void)calls;
        return WriteResult::Failure("Cannot write " + QuotedPath(path) +
                                    ": pages cannot be written here");
    }
};

}  // namespace lom
