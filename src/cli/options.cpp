// lomtool's option parser and shared value checks (options.h).
#include "cli/options.h"

#include <charconv>
#include <cmath>

#include "files/quotedpath.h"

namespace lom::cli {

// Sorts command-line arguments into options and positionals and checks option values. ParseOptions
// finds each name through FindOption and stores its value as text in the caller's list. Commands
// convert that text later with Number or, through CurveIndex and RangedNumber, with WholeNumber.
// The two plain converters only return false, leaving the message to their caller.
OptionSpec* FindOption(std::vector<OptionSpec>& options, const std::string& name) {
    for (OptionSpec& o : options) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

bool ParseOptions(const std::vector<std::string>& args, std::vector<OptionSpec>& options,
                  std::vector<std::string>& positional, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A single dash does not make an option, so "-5" is positional.
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            positional.push_back(a);
            continue;
        }
        const std::size_t equals = a.find('=');
        // Without '=', equals is npos and substr takes the whole argument.
        const std::string name = a.substr(0, equals);
        OptionSpec* option = FindOption(options, name);
        if (option == nullptr) {
            error = "unknown option " + QuotedPath(name);
            return false;
        }
        if (option->value && !option->repeatable) {
            error = name + " is given twice";
            return false;
        }
        if (option->flag) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            option->value = "";
        } else if (equals != std::string::npos) {
            // Only the first '=' splits: "--a=b=c" gives "b=c", and "--a=" gives an empty value.
            option->value = a.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, even with leading dashes, and the
            // increment keeps it from being parsed again.
            option->value = args[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
        if (option->repeatable) option->values.push_back(*option->value);
    }
    return true;
}

bool WholeNumber(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character that does not fit, so the end check is what
    // refuses "12x".
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

bool Number(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan"; isfinite refuses them, but value may already hold them
    // when this returns false.
    return r.ec == std::errc() && r.ptr == end && !text.empty() && std::isfinite(value);
}

bool RangedNumber(const std::string& name, const std::string& text, long long lo, long long hi,
                  int& out, std::string& error) {
    long long v = 0;
    if (!WholeNumber(text, v) || v < lo || v > hi) {
        error = name + " must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not " + QuotedPath(text);
        return false;
    }
    // The cast keeps the value only while lo and hi themselves fit an int.
    out = static_cast<int>(v);
    return true;
}

bool CurveIndex(const std::string& name, const std::string& text, const std::string& path,
                std::size_t count, int& out, std::string& error) {
    // Without this case an empty drawing would report a range from 0 to -1.
    if (count == 0) {
        error = QuotedPath(path) + ": there are no curves";
        return false;
    }
    return RangedNumber(name, text, 0, static_cast<long long>(count) - 1, out, error);
}

}  // namespace lom::cli
