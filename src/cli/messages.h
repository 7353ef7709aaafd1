// The one-line messages of lomtool: names go through QuotedPath (files/quotedpath.h); what
// a library words itself is made safe here.
#pragma once

#include <string>
#include <string_view>

namespace lom::cli {

// The message, escaped as QuotedPath escapes a name when it holds a control character;
// the last guard before a message is printed.
std::string OneLine(std::string_view message);

// A message from a library that names `path` in plain quotes: the name is given as
// QuotedPath gives it.
std::string WithQuotedPath(std::string message, const std::string& path);

}  // namespace lom::cli
