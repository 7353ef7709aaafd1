// lomtool's subcommands on what is computed about curves: analyze, construct and convert.
// They follow the rules of cli/subcommands.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/subcommands.h"

namespace lom::cli {

bool RunAnalyze(CommandContext& context);
bool RunConstruct(CommandContext& context);
bool RunConvert(CommandContext& context);

// Options of the form --name VALUE, --name=VALUE or, for a flag, --name alone; everything
// else is positional. False with a one-line error for an unknown option or a missing value.
struct OptionSpec {
    std::string name;  // with the leading dashes
    bool flag = false;
    std::optional<std::string> value;  // "" for a flag that was given
};
bool ParseOptions(const std::vector<std::string>& args, std::vector<OptionSpec>& options,
                  std::vector<std::string>& positional, std::string& error);

}  // namespace lom::cli
