// The one-line messages of lomtool: names and other user text quoted with their control
// characters escaped, so that no message spans two lines or carries terminal codes.
#pragma once

#include <string>
#include <string_view>

namespace lom::cli {

// "name" with backslash escapes for quotes, backslashes and control characters.
std::string QuotedPath(std::string_view path);

// `message` with every control character escaped.
std::string OneLine(std::string_view message);

// A message from a library that names `path`: the name is given quoted.
std::string WithQuotedPath(std::string message, const std::string& path);

}  // namespace lom::cli
