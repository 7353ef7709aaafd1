// File names as messages show them: in double quotes, with everything that could break the
// line or steer a terminal written as an escape, so that one message stays one line.
#pragma once

#include <string>
#include <string_view>

namespace lom {

// `"name"`; a quote or backslash gets a backslash; \n, \r, \t and other control characters
// (C0, DEL, C1) become \n, \r, \t, \xHH or \u{HHHH}, as do the Unicode line and paragraph
// separators and the bidirectional overrides. Bytes that are no UTF-8 become \xHH; other
// UTF-8 text is kept as it is.
std::string QuotedPath(std::string_view path);

}  // namespace lom
