// lomtool's one option parser and the value checks every subcommand shares. Options are
// --name VALUE or --name=VALUE, a flag is --name alone; a repeatable option collects every
// value in order. Everything that does not start with "--" is positional.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lom::cli {

struct OptionSpec {
    std::string name;  // with the leading dashes
    bool flag = false;
    std::optional<std::string> value;  // "" for a flag that was given; the last for a repeatable
    bool repeatable = false;
    std::vector<std::string> values;  // every value of a repeatable option, in order
};

// The three forms of an option, for the lists given to ParseOptions.
inline OptionSpec ValueOption(std::string name) {
    return OptionSpec{std::move(name), false, {}, false, {}};
}
inline OptionSpec FlagOption(std::string name) {
    return OptionSpec{std::move(name), true, {}, false, {}};
}
inline OptionSpec RepeatableOption(std::string name) {
    return OptionSpec{std::move(name), false, {}, true, {}};
}

// False with a one-line error for an unknown option, a missing or unexpected value, or an
// option that is not repeatable given twice.
bool ParseOptions(const std::vector<std::string>& args, std::vector<OptionSpec>& options,
                  std::vector<std::string>& positional, std::string& error);

// The option named `name` in `options`, or nullptr.
OptionSpec* FindOption(std::vector<OptionSpec>& options, const std::string& name);

// The whole text as a number (finite for doubles), nothing before or after it.
bool WholeNumber(const std::string& text, long long& value);
bool Number(const std::string& text, double& value);

// A whole number from lo to hi given for option `name`, or a one-line error naming it.
bool RangedNumber(const std::string& name, const std::string& text, long long lo, long long hi,
                  int& out, std::string& error);
// A curve index of a drawing of `count` curves read from `path`, or a one-line error.
bool CurveIndex(const std::string& name, const std::string& text, const std::string& path,
                std::size_t count, int& out, std::string& error);

}  // namespace lom::cli
