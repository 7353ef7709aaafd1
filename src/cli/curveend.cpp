// Curve ends named on lomtool's command line (curveend.h).
#include "cli/curveend.h"

#include "cli/options.h"
#include "files/quotedpath.h"

namespace lom::cli {

// Turns text such as "2:end" into a curve index and an end. It splits at the first colon, checks
// the form, then checks the index against the loaded curves: with 3 curves, 2 is accepted and 3 is
// refused with the count in the message. `out` is written only when all checks have passed.
bool ParseCurveEnd(const std::string& option, const std::string& text,
                   const std::vector<Curve>& curves, CurveEndOption& out, std::string& error) {
    const std::size_t colon = text.find(':');
    const std::string which = colon == std::string::npos ? "" : text.substr(colon + 1);
    long long index = 0;
    if (colon == std::string::npos || !WholeNumber(text.substr(0, colon), index) ||
        (which != "start" && which != "end")) {
        error = option + " needs N:start or N:end, not " + QuotedPath(text);
        return false;
    }
    // Compared as long long, so the cast to int below comes only after the range is known.
    if (index < 0 || index >= static_cast<long long>(curves.size())) {
        error = option + ": there is no curve " + std::to_string(index) + " (the drawing has " +
                std::to_string(curves.size()) + ")";
        return false;
    }
    out.curve = static_cast<int>(index);
    out.end = which == "start" ? CurveEnd::Start : CurveEnd::End;
    return true;
}

}  // namespace lom::cli
