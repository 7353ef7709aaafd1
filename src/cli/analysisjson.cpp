/*
 * Turns curves and what the analysis code computes about them into the JSON text of two commands.
 * Both writers append to the buffer of one json::Writer and call Pass between entries, so long
 * output moves on in portions and a failed stream ends the work early; Flush closes the document.
 * The helpers in the unnamed namespace append bare values or whole objects, and the separators
 * between list entries come from whoever runs the loop. Values that don't exist or lie at infinity
 * become null, so that positions in parallel lists still match.
 */
#include "cli/analysisjson.h"

#include <cmath>
#include <string>

#include "analysis/construction.h"
#include "analysis/continuity.h"
#include "analysis/differential.h"
#include "drawingjson/json.h"
#include "output/analysisplots.h"

namespace lom::cli {

namespace {

using json::AppendDouble;
using json::AppendPoint;

// An empty value is written as null instead of being left out, so the key before it always has a
// value.
void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value) {
        AppendDouble(out, *value);
    } else {
        out += "null";
    }
}

const char* EndName(CurveEnd end) {
    return end == CurveEnd::Start ? "start" : "end";
}

// Appends one curve object without a comma before it; the caller has already placed that. False
// means the writer refused a Pass, and the caller must stop, since the text then ends in the
// middle of the object.
bool WriteCurve(json::Writer& writer, const Curve& c, int index, std::optional<int> samples) {
    // This reference is used across the Pass calls below, so it relies on the writer keeping the
    // same string object for its whole life.
    std::string& buffer = writer.Buffer();
    buffer += "{\"index\": " + std::to_string(index) +
              ", \"kind\": " + std::to_string(static_cast<int>(c.kind)) + ", \"tStart\": ";
    AppendDouble(buffer, c.tStart);
    buffer += ", \"tEnd\": ";
    AppendDouble(buffer, c.tEnd);
    buffer += ", \"arcLength\": ";
    const CurveDifferential differential(c);
    // Infinite where the curve passes through infinity: null.
    const double length = differential.ArcLength(c.tStart, c.tEnd);
    // The finite test also turns a NaN length into null; JSON has no spelling for either.
    AppendOptional(buffer, std::isfinite(length) ? std::optional<double>(length) : std::nullopt);
    buffer += ", \"points\": [";
    const std::vector<double> parameters = AnalyzeParameters(c, samples);
    for (std::size_t j = 0; j < parameters.size(); ++j) {
        const CurveGeometry g = differential.At(parameters[j]);
        buffer += j == 0 ? "\n" : ",\n";
        buffer += "{\"t\": ";
        AppendDouble(buffer, parameters[j]);
        // The drawn point, exactly as sample prints it.
        buffer += ", \"point\": ";
        AppendPoint(buffer, c.PointAt(parameters[j]));
        buffer += ", \"d1\": ";
        AppendPoint(buffer, g.first);
        buffer += ", \"d2\": ";
        AppendPoint(buffer, g.second);
        buffer += ", \"curvature\": ";
        AppendOptional(buffer, g.curvature);
        buffer += "}";
        // Passing after each point keeps the buffer small however many samples were asked for, and
        // ends the loop at the first failure.
        if (!writer.Pass()) return false;
    }
    buffer += parameters.empty() ? "]}" : "\n]}";
    return writer.Pass();
}

// Writes a list of lists, one inner list per level. The same levels are written once as points and
// once as weights, so entry [l][i] of one belongs to entry [l][i] of the other. A point at
// infinity has no coordinates to print and becomes null, keeping its place; its weight is still
// written in the other list.
void AppendLevels(std::string& out, const std::vector<std::vector<ConstructionPoint>>& levels,
                  bool weights) {
    out += "[";
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (l > 0) out += ", ";
        out += "[";
        for (std::size_t i = 0; i < levels[l].size(); ++i) {
            if (i > 0) out += ", ";
            if (weights) {
                AppendDouble(out, levels[l][i].weight);
            } else if (AtInfinity(levels[l][i].weight)) {
                out += "null";
            } else {
                AppendPoint(out, levels[l][i].point);
            }
        }
        out += "]";
    }
    out += "]";
}

void AppendNumbers(std::string& out, const std::vector<double>& values) {
    out += "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        AppendDouble(out, values[i]);
    }
    out += "]";
}

// The keys depend on the data: weights appear for Roeschel curves only, groupSizes and values only
// when they are not empty, while blend is always there and may be null. Readers must therefore
// test for the optional keys.
void AppendPiece(std::string& out, CurveKind kind, const LocalPiece& p) {
    out += "{\"index\": " + std::to_string(p.index) + ", \"nodes\": ";
    AppendNumbers(out, p.nodes);
    out += ", \"data\": [";
    for (std::size_t i = 0; i < p.data.size(); ++i) {
        if (i > 0) out += ", ";
        AppendPoint(out, p.data[i].point);
    }
    out += "]";
    if (kind == CurveKind::Roeschel) {
        out += ", \"weights\": [";
        for (std::size_t i = 0; i < p.data.size(); ++i) {
            if (i > 0) out += ", ";
            AppendDouble(out, p.data[i].weight);
        }
        out += "]";
    }
    if (!p.groupSizes.empty()) {
        out += ", \"groupSizes\": [";
        for (std::size_t i = 0; i < p.groupSizes.size(); ++i) {
            if (i > 0) out += ", ";
            out += std::to_string(p.groupSizes[i]);
        }
        out += "]";
    }
    if (!p.values.empty()) {
        out += ", \"values\": [";
        for (std::size_t i = 0; i < p.values.size(); ++i) {
            if (i > 0) out += ", ";
            AppendPoint(out, p.values[i]);
        }
        out += "]";
    }
    out += ", \"point\": ";
    AppendPoint(out, p.value.point);
    out += ", \"blend\": ";
    AppendOptional(out, p.blend);
    out += "}";
}

}  // namespace

std::vector<double> AnalyzeParameters(const Curve& curve, std::optional<int> samples) {
    if (!samples) return SampleParameters(curve);
    std::vector<double> out;
    const int n = *samples;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The two ends are taken as they are, not computed, so rounding cannot move them off the
        // range. With 5 samples from 0 to 2 the parameters are 0, 0.5, 1, 1.5 and 2; a range that
        // runs downwards works too, as the difference is then negative.
        out.push_back(i == n - 1 ? curve.tEnd
                      : i == 0   ? curve.tStart
                                 : curve.tStart + (curve.tEnd - curve.tStart) * i / (n - 1));
    }
    return out;
}

bool WriteAnalyzeJson(std::ostream& out, const std::vector<Curve>& curves,
                      const AnalyzeOptions& options) {
    json::Writer writer(out);
    std::string& buffer = writer.Buffer();
    buffer += "{\"curves\": [";
    // Tracks whether an entry has been written. The loop index cannot serve for this, because with
    // options.curve set to 2 the first curve written has index 2 and must not get a leading comma.
    bool first = true;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (options.curve && static_cast<std::size_t>(*options.curve) != i) continue;
        buffer += first ? "\n" : ",\n";
        first = false;
        if (!WriteCurve(writer, curves[i], static_cast<int>(i), options.samples)) return false;
    }
    // If first is still true the list is empty and closes on the same line; otherwise the bracket
    // goes on its own line. The flag is then reset for the joins.
    buffer += first ? "], \"joins\": [" : "\n], \"joins\": [";
    first = true;
    const JoinSearch search = SearchJoins(curves, options.curve);
    for (const Join& j : search.joins) {
        buffer += first ? "\n" : ",\n";
        first = false;
        buffer += "{\"curves\": [" + std::to_string(j.first) + ", " + std::to_string(j.second) +
                  "], \"ends\": [\"" + EndName(j.firstEnd) + "\", \"" + EndName(j.secondEnd) +
                  "\"], \"grade\": \"" + ContinuityName(j.report.continuity) + "\", \"distance\": ";
        AppendDouble(buffer, j.report.distance);
        buffer += ", \"angle\": ";
        AppendOptional(buffer, j.report.angle);
        buffer += "}";
        if (!writer.Pass()) return false;
    }
    buffer += first ? "]" : "\n]";
    // The two counts tell the reader that the list of joins may be incomplete, which the list
    // alone would not show.
    buffer += ", \"joinsUnlisted\": " + std::to_string(search.unlisted) +
              ", \"endsUncompared\": " + std::to_string(search.uncompared) + "}\n";
    return writer.Flush();
}

// The parameter is used as given; RunConstruct has already checked it against the curve's range.
bool WriteConstructJson(std::ostream& out, const Curve& curve, int index, double t) {
    const Construction c = ConstructionAt(curve, t);
    json::Writer writer(out);
    std::string& buffer = writer.Buffer();
    buffer += "{\"curve\": " + std::to_string(index) +
              ", \"kind\": " + std::to_string(static_cast<int>(curve.kind)) + ", \"t\": ";
    AppendDouble(buffer, t);
    buffer += ", \"point\": ";
    // The last level is the curve point with its weight.
    if (!c.levels.empty() && !c.levels.back().empty() && AtInfinity(c.levels.back()[0].weight)) {
        buffer += "null";
    } else {
        AppendPoint(buffer, c.point);
    }
    // The span key is left out, not set to null, when the construction has none.
    if (c.span) buffer += ", \"span\": " + std::to_string(*c.span);
    buffer += ",\n\"levels\": ";
    AppendLevels(buffer, c.levels, false);
    // The polynomial kinds 5 to 7 have weight 1 throughout.
    if (curve.kind >= CurveKind::Interpolation && curve.kind <= CurveKind::Roeschel) {
        buffer += ",\n\"weights\": ";
        AppendLevels(buffer, c.levels, true);
    }
    buffer += ",\n\"basis\": ";
    AppendNumbers(buffer, BasisAt(curve, t));
    // This test and the one for weights compare enumerators by order, so a new kind's place in
    // CurveKind decides which keys it gets. Roeschel lies in both ranges and gets weights as well
    // as pieces.
    if (curve.kind >= CurveKind::Roeschel) {
        buffer += ",\n\"pieces\": [";
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            buffer += i == 0 ? "\n" : ",\n";
            AppendPiece(buffer, curve.kind, c.pieces[i]);
            if (!writer.Pass()) return false;
        }
        buffer += c.pieces.empty() ? "]" : "\n]";
    }
    buffer += "}\n";
    return writer.Flush();
}

}  // namespace lom::cli
