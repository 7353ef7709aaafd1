// The subcommands of lomtool, one file each (NAME_command.cpp). Each one gets its arguments
// (without the program and subcommand names), reads its options through ParseOptions
// (options.h), writes its result to `out` and returns true, or fills `error` with one line
// and returns false. main.cpp lists them in its table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom::cli {

struct CommandContext {
    int argc;  // the program's own, for subcommands that need a Qt application object
    char** argv;
    std::vector<std::string> args;
    std::ostream& out;
    std::string error;
    std::string usage;  // "usage: lomtool NAME ARGUMENTS", the error for arguments that do not fit
    // Exit status on success and on failure; a command whose outcome is a verdict (check)
    // sets them.
    int successExit = 0;
    int failureExit = 1;
};

// The arguments of a command without options: exactly `count` file names, or false with the
// parser's message (an option given) or the usage line.
bool FilesOnly(CommandContext& context, std::size_t count, std::vector<std::string>& files);

// A drawing file read and checked as the editor reads it.
bool LoadDrawingFile(const std::string& path, std::vector<Curve>& curves, std::string& error);
// LoadDrawingFile, then the curve that option `name` names by `text` (its index in `index`),
// checked as CurveIndex checks it (options.h).
bool LoadDrawingCurve(const std::string& path, const std::string& name, const std::string& text,
                      std::vector<Curve>& curves, int& index, std::string& error);

bool RunInfo(CommandContext& context);
bool RunSample(CommandContext& context);
bool RunDump(CommandContext& context);
bool RunBuild(CommandContext& context);
bool RunExport(CommandContext& context);
// export of a construction as frames (animation_export.cpp): taken when the output is a GIF
// or --frames is given.
bool IsAnimationExport(const std::vector<std::string>& args);
bool RunExportAnimation(CommandContext& context);
bool RunImport(CommandContext& context);
bool RunCheck(CommandContext& context);
bool RunMeasure(CommandContext& context);
bool RunDivide(CommandContext& context);
bool RunIntersect(CommandContext& context);
bool RunOffset(CommandContext& context);
bool RunFit(CommandContext& context);
bool RunBlend(CommandContext& context);
bool RunMatch(CommandContext& context);

}  // namespace lom::cli
