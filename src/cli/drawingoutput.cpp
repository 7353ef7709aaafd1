// Adding curves to drawings (drawingoutput.h).
#include "cli/drawingoutput.h"

#include <filesystem>
#include <system_error>

#include "cli/subcommands.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

// Appends curves in memory, refuses a result beyond the limits, and only then writes the file.
// AppendToDrawing loads what the path holds, or starts empty, and leaves the rest to
// WriteWithAdded, so both go through the same checks.
bool WriteWithAdded(std::vector<Curve>& curves, const std::vector<Curve>& added,
                    const std::string& output, std::string& error) {
    for (const Curve& c : added) curves.emplace_back().Assign(c);
    std::string tooLarge = CheckDrawingLimits(curves);
    // Serializes the drawing just to learn its size, and only when the first check found nothing.
    if (tooLarge.empty()) tooLarge = FileSizeLimitError(SerializeDrawing(curves).size());
    if (!tooLarge.empty()) {
        error = "cannot add to the drawing: " + tooLarge;
        return false;
    }
    const auto written = WriteDrawingFile(output, curves);
    if (!written.ok) error = written.error;
    return written.ok;
}

bool AppendToDrawing(const std::string& path, const std::vector<Curve>& added, int& first,
                     std::string& error) {
    std::vector<Curve> curves;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !LoadDrawingFile(path, curves, error)) return false;
    // Taken before anything is added: a drawing of 3 curves gives 3, the first new curve's index
    // counted from 0.
    first = static_cast<int>(curves.size());
    return WriteWithAdded(curves, added, path, error);
}

}  // namespace lom::cli
