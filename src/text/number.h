// Numbers as text, the same in every file format, message and table, never dependent on the
// process locale. None of these fail: every double has a text, "inf", "-inf" and "nan" for
// those that are not finite (a format with another word for them, such as JSON's null,
// checks before it asks).
#pragma once

#include <string>

namespace lom {

// The shortest text that reads back as the same double: "0.1", "1e+300", "-0", "5e-324".
std::string ShortestText(double value);
void AppendShortest(std::string& out, double value);

// Fixed notation with `decimals` digits after the point (clamped to 0 to 40), never an
// exponent, right-aligned with spaces to at least `minWidth` characters.
std::string FixedText(double value, int decimals);
void AppendFixed(std::string& out, double value, int decimals, int minWidth = 0);

// At most `digits` (clamped to 1 to 17) significant digits, as printf's %g writes them
// in the C locale: "0.0123", "1.23e+06", "2.5".
std::string SignificantText(double value, int digits);

// Fixed notation with at most `decimals` digits after the point: trailing zeros and a bare
// point dropped, and never "-0" (-0.00001 with 4 decimals is "0").
void AppendTrimmedFixed(std::string& out, double value, int decimals);

}  // namespace lom
