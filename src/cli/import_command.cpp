// lomtool import: an SVG or DXF file as a drawing file, written as `build` writes one. What
// the file held but could not become curves is said on standard output, so that standard
// error stays for failures.
#include "cli/messages.h"
#include "cli/subcommands.h"
#include "interchange/import.h"
#include "io/drawingfile.h"

namespace lom::cli {

bool RunImport(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 2, files)) return false;
    const std::string& source = files[0];
    const std::string& target = files[1];
    const ImportResult imported = ImportFile(source);
    if (!imported.ok) {
        context.error = imported.error;
        return false;
    }
    const WriteResult written = WriteDrawingFile(target, imported.curves);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    if (!imported.skipped.empty()) context.out << OneLine(imported.skipped) << "\n";
    return true;
}

}  // namespace lom::cli
