// The subcommands of lomtool. Each one gets its arguments (without the program and
// subcommand names), writes its result to `out` and returns true, or fills `error` with one
// line and returns false. main.cpp lists them in its table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lom::cli {

struct CommandContext {
    int argc;  // the program's own, for subcommands that need a Qt application object
    char** argv;
    std::vector<std::string> args;
    std::ostream& out;
    std::string error;
};

bool RunInfo(CommandContext& context);
bool RunSample(CommandContext& context);
bool RunDump(CommandContext& context);
bool RunBuild(CommandContext& context);
bool RunExport(CommandContext& context);

}  // namespace lom::cli
