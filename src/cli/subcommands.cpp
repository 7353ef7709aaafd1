// What lomtool's subcommands share (subcommands.h): their arguments and drawing files.
#include "cli/subcommands.h"

#include "cli/options.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

// Gives subcommands their common first steps: file names from the arguments, then a drawing, then
// one curve of it. Each function returns false with its message set, so a command can stop at
// once.
bool FilesOnly(CommandContext& context, std::size_t count, std::vector<std::string>& files) {
    std::vector<OptionSpec> none;
    // The empty list makes every option unknown. Names are appended, so files must arrive empty.
    if (!ParseOptions(context.args, none, files, context.error)) return false;
    if (files.size() == count) return true;
    context.error = context.usage;
    return false;
}

bool LoadDrawingFile(const std::string& path, std::vector<Curve>& curves, std::string& error) {
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        error = read.cannotOpen ? read.error : QuotedPath(path) + ": " + read.error;
        return false;
    }
    curves = std::move(read.curves);
    return true;
}

bool LoadDrawingCurve(const std::string& path, const std::string& name, const std::string& text,
                      std::vector<Curve>& curves, int& index, std::string& error) {
    // The order matters: curves.size() is the index limit only after loading.
    return LoadDrawingFile(path, curves, error) &&
           CurveIndex(name, text, path, curves.size(), index, error);
}

}  // namespace lom::cli
