// lomtool's subcommands on what is computed about curves: analyze, construct and convert.
// They follow the rules of cli/subcommands.h.
#pragma once

#include "cli/subcommands.h"

namespace lom::cli {

bool RunAnalyze(CommandContext& context);
bool RunConstruct(CommandContext& context);
bool RunConvert(CommandContext& context);

}  // namespace lom::cli
