// SVG documents as curves: the walk over the tree libxml2 parsed. The value grammars are in
// svgvalues.cpp, style sheets in svgcss.cpp, the geometry in svggeometry.cpp (shared arcs in
// arcpieces.cpp); docs/interchange.md says what comes in.
//
// Each element's properties (stroke, fill, stroke-width, color, display) cascade as CSS
// says: presentation attributes, then style sheet rules by specificity and order, then the
// style attribute, then the !important declarations of the sheets and of the style
// attribute. A value that does not parse is dropped and counted; the one below it applies.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interchange/import.h"
#include "interchange/svgcss.h"
#include "interchange/svggeometry.h"
#include "interchange/svgvalues.h"
#include "io/drawinglimits.h"
#include "text/shortened.h"

namespace lom {

namespace {

using namespace svg;

// Bounds of one import: the curves a drawing can still draw and edit at ease, the elements
// walked to find them (each element a <use> instantiates counts again), how deep elements
// and uses nest, the attributes of one element (libxml2 compares each new attribute with
// every earlier one), and the text entity references add to attribute values.
constexpr std::size_t kMaxCurves = 100000;
constexpr std::size_t kMaxElements = 500000;
constexpr int kMaxDepth = 1000;
// Compared with >= before a level is entered, so 32 nested uses still work and the next one fails.
constexpr int kMaxUseDepth = 32;
constexpr std::size_t kMaxAttributes = 256;
// 4 MiB over the whole document, not for each attribute; the message shifts it back by 20 bits to
// print the 4.
constexpr std::size_t kMaxEntityText = 4u << 20;
// The size a root without width, height and viewBox gives to percentages.
constexpr double kDefaultViewportWidth = 300.0;
constexpr double kDefaultViewportHeight = 150.0;
// The line width of a shape that is filled but not stroked: the thinnest line.
constexpr double kThinnestWidth = 0.0;
constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";

std::string_view Text(const xmlChar* s) {
    // A null pointer becomes an empty view. The view points into libxml2's tree and is valid as
    // long as the document is.
    return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}

// A value as a message shows it: printable, on one line, at most about 40 bytes (never cut
// inside a UTF-8 sequence).
std::string Shown(std::string_view text) {
    return ShortenedText(text);
}

// What an element inherits, and the viewport its percentages refer to.
struct Inherited {
    Affine ctm;  // user units to the root's px
    Paint stroke;
    // A shape that says nothing about its fill is filled, as SVG has it.
    Paint fill{Paint::Color};
    double strokeWidth = 1.0;
    RgbColor color{};
    // What context-stroke and context-fill stand for: the paints of the <use> the content
    // was instantiated by, none outside one.
    Paint contextStroke, contextFill;
    double viewportWidth = kDefaultViewportWidth;
    double viewportHeight = kDefaultViewportHeight;
    // Travels with the copied state, so it falls back by itself when a <use> is done.
    int useDepth = 0;
};

// The attributes of one element that SVG defines (no namespace, or SVG's), and xlink:href.
class Attributes {
  public:
    // The first of two equal names wins. The view points into values_, so it must not be kept past
    // the life of this object or across another Add().
    std::optional<std::string_view> Get(std::string_view name) const {
        for (const auto& [n, v] : values_) {
            if (n == name) return std::string_view(v);
        }
        return std::nullopt;
    }
    // The name is kept as a view and has to outlive the object: Read() passes names from the tree
    // or a literal. The value is owned.
    void Add(std::string_view name, std::string value) {
        values_.emplace_back(name, std::move(value));
    }

  private:
    std::vector<std::pair<std::string_view, std::string>> values_;
};

// Walks one parsed document and collects its curves, its counts of skipped things and at most one
// error. Run() first gathers ids and style sheets, then goes down through Children() and
// Element(), which hand shapes to Shape() and references to Use(). Inherited state is copied at
// each level, so siblings do not affect each other. After the first Fail() the recursion unwinds,
// and the curves gathered so far are not to be used.
class Walk {
  public:
    Walk(xmlDoc* doc, bool noNamespace) : doc_(doc), noNamespace_(noNamespace) {}

    bool Run(xmlNode* root);
    std::string error;
    Counts counts;
    std::vector<Curve> curves;

  private:
    xmlDoc* doc_;
    bool noNamespace_;  // the root has no namespace: its elements have none either
    StyleSheet sheet_;
    // Elements of any namespace by id; Use() checks the namespace of what it finds.
    std::unordered_map<std::string, xmlNode*> ids_;
    std::size_t elements_ = 0;
    // Never reset: attributes read again, as under a repeated <use>, add their entity text again.
    std::size_t entityText_ = 0;
    std::vector<const xmlNode*> instancing_;  // the elements <use> elements are expanding

    bool Failed() const { return !error.empty(); }
    void Fail(const xmlNode* at, const std::string& what) {
        // The first error is kept, as it names the element where the trouble began; errors met
        // while unwinding do not replace it.
        if (Failed()) return;
        std::string where = "<" + Shown(std::string(Text(at->name))) + ">";
        const long line = xmlGetLineNo(at);
        if (line > 0) where += " on line " + std::to_string(line);
        error = where + ": " + what;
    }

    bool IsSvg(const xmlNode* n) const {
        if (n->type != XML_ELEMENT_NODE) return false;
        // Without a namespace on the root, plain elements count as SVG. With one, an element
        // without a namespace is foreign and is skipped.
        if (n->ns == nullptr) return noNamespace_;
        return Text(n->ns->href) == kSvgNamespace;
    }
    void Collect(xmlNode* root);
    bool AppendText(const xmlNode* list, std::string& out, int depth, const xmlNode* owner);
    Attributes Read(xmlNode* e);
    StyledElement Styled(const xmlNode* e, const Attributes& a, const StyledElement* parent) const;
    void Cascade(const Attributes& a, const StyledElement& styled, Inherited& s, bool& hidden);
    double Resolve(const Length& l, const Inherited& s, char axis) const;
    std::optional<double> LengthOf(const Attributes& a, std::string_view name, const Inherited& s,
                                   char axis, bool nonNegative);
    void Element(xmlNode* e, const Inherited& parent, const StyledElement* cssParent);
    void Children(xmlNode* e, const Inherited& s, const StyledElement* css);
    void Shape(xmlNode* e, std::string_view name, const Attributes& a, const Inherited& s);
    void Use(xmlNode* e, const Attributes& a, Inherited s);
    void Viewport(xmlNode* e, const Attributes& a, Inherited& s, std::optional<Length> width,
                  std::optional<Length> height, bool& rendered);
    RgbColor Color(const Paint& p, const Inherited& s) const {
        // A gradient or pattern cannot be drawn as a curve's colour, so its fallback is used; if
        // that is no colour either, the default one is returned.
        const Paint::Kind kind = p.kind == Paint::Server ? p.fallback : p.kind;
        if (kind == Paint::Color) return p.color;
        if (kind == Paint::CurrentColor) return s.color;
        return RgbColor{};
    }
    // Containers currently open in Element(), which bounds the recursion and so the stack.
    int depth_ = 0;
};

// Text of an attribute's nodes, entity references expanded once each where they stand (not
// by repeated concatenation), their total bounded.
bool Walk::AppendText(const xmlNode* list, std::string& out, int depth, const xmlNode* owner) {
    for (const xmlNode* n = list; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            const std::string_view t = Text(n->content);
            // Text written directly in the attribute is already bounded by the file's size; just
            // what entities add can grow beyond it, so only that is counted.
            if (depth > 0) entityText_ += t.size();
            out.append(t);
        } else if (n->type == XML_ENTITY_REF_NODE) {
            const xmlEntity* entity = xmlGetDocEntity(doc_, n->name);
            // An entity that is not declared adds nothing. The depth limit ends the descent into
            // entities that refer to each other in a circle.
            if (entity == nullptr || depth > 40) continue;
            // Predefined entities such as &amp; carry their text in `content` and have no child
            // nodes to go through.
            if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY || entity->children == nullptr) {
                const std::string_view t = Text(entity->content);
                entityText_ += t.size();
                out.append(t);
            } else if (!AppendText(entity->children, out, depth + 1, owner)) {
                return false;
            }
        }
        // Checked after every node, so the excess is stopped early and not after the whole
        // expansion. The false result passes up through all levels.
        if (entityText_ > kMaxEntityText) {
            Fail(owner, "its entity references expand to more than " +
                            std::to_string(kMaxEntityText >> 20) + " MiB of attribute text");
            return false;
        }
    }
    return true;
}

// Copies the attributes with their entities expanded. Those of foreign namespaces are left out,
// and xlink:href gets a name of its own so that it stays apart from a plain href. When expansion
// fails the result is incomplete, so callers check Failed() before relying on it.
Attributes Walk::Read(xmlNode* e) {
    Attributes a;
    for (xmlAttr* attr = e->properties; attr != nullptr; attr = attr->next) {
        std::string_view name = Text(attr->name);
        if (attr->ns != nullptr) {
            const std::string_view ns = Text(attr->ns->href);
            if (ns == kXlinkNamespace && name == "href") {
                name = "xlink:href";
            } else if (ns != kSvgNamespace) {
                continue;
            }
        }
        std::string value;
        if (!AppendText(attr->children, value, 0, e)) return a;
        a.Add(name, std::move(value));
    }
    return a;
}

StyledElement Walk::Styled(const xmlNode* e, const Attributes& a,
                           const StyledElement* parent) const {
    // The views point into the tree and into `a`, and the parent is held by pointer, so both must
    // outlive the result.
    return {Text(e->name), a.Get("id").value_or(""), a.Get("class").value_or(""), parent};
}

// The ids and style sheets of the whole document: a <use> may refer forward, and a sheet
// applies wherever it stands.
void Walk::Collect(xmlNode* root) {
    // Goes through the tree by its links and not by recursion, because the nesting limit is not
    // applied until the later walk.
    xmlNode* n = root;
    while (n != nullptr && !Failed()) {
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttr* attr = n->properties; attr != nullptr; attr = attr->next) {
                if (attr->ns == nullptr && Text(attr->name) == "id") {
                    std::string id;
                    if (!AppendText(attr->children, id, 0, n)) return;
                    // emplace does not overwrite, so of elements with the same id the first in
                    // document order is the one references find.
                    ids_.emplace(std::move(id), n);
                }
            }
            if (IsSvg(n) && Text(n->name) == "style") {
                const Attributes a = Read(n);
                // A <style> without a type, or with a blank one, is taken as CSS; sheets of
                // another type are ignored.
                const std::string_view type = Trimmed(a.Get("type").value_or("text/css"));
                std::string css;
                for (const xmlNode* c = n->children; c != nullptr; c = c->next) {
                    // Comment nodes between the pieces of text are left out; the rest is joined
                    // before parsing, so a rule may span text and CDATA.
                    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                        css.append(Text(c->content));
                    }
                }
                if (type.empty() || type == "text/css") sheet_.Add(css);
            }
        }
        // Children are entered for elements alone. When there are none, the loop below climbs
        // until an ancestor has a next sibling, and stops at the root.
        if (n->children != nullptr && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n != root && n->next == nullptr) n = n->parent;
        n = n == root ? nullptr : n->next;
    }
    counts.styleRules = sheet_.Unsupported();
}

// Updates `s`, which comes in holding the parent's values, so a property with no valid candidate
// is simply inherited. Display is not inherited: the caller starts `hidden` at false. Candidates
// are gathered as views into the attributes, the sheet and the parsed style attribute, then each
// property is decided from the strongest down.
void Walk::Cascade(const Attributes& a, const StyledElement& styled, Inherited& s, bool& hidden) {
    // Every candidate of one property from the lowest precedence up.
    static constexpr std::string_view kProperties[] = {"color", "stroke", "fill", "stroke-width",
                                                       "display"};
    std::array<std::vector<std::string_view>, 5> candidates;
    const auto slot = [](std::string_view property) -> int {
        for (int i = 0; i < 5; ++i) {
            if (kProperties[i] == property) return i;
        }
        return -1;
    };
    for (int i = 0; i < 5; ++i) {
        if (const auto v = a.Get(kProperties[i]))
            candidates[static_cast<std::size_t>(i)].push_back(*v);
    }
    std::vector<const Declaration*> rules;
    if (!sheet_.Empty()) rules = sheet_.Matching(styled);
    std::vector<Declaration> inline_;
    if (const auto style = a.Get("style")) inline_ = ParseDeclarations(*style);
    // The first round adds normal declarations, the second important ones, rules before the style
    // attribute in each. So a rule's "stroke: red !important" is placed after style="stroke: blue"
    // and beats it.
    for (const bool important : {false, true}) {
        for (const Declaration* d : rules) {
            const int i = slot(d->property);
            if (i >= 0 && d->important == important) {
                candidates[static_cast<std::size_t>(i)].push_back(d->value);
            }
        }
        for (const Declaration& d : inline_) {
            const int i = slot(d.property);
            if (i >= 0 && d.important == important) {
                candidates[static_cast<std::size_t>(i)].push_back(d.value);
            }
        }
    }
    // The highest that parses wins; those above it are counted.
    const auto decide = [&](int i, auto&& apply) {
        const auto& list = candidates[static_cast<std::size_t>(i)];
        // With stroke="red" and a style attribute of "stroke: 12", the second does not parse and
        // is counted, and red applies. Values below the winner are not looked at, so they are not
        // counted even if invalid.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const std::string_view v = Trimmed(*it);
            // The state still holds the parent's value for this property, so leaving it untouched
            // is inheriting.
            if (v == "inherit") return;
            if (apply(v)) return;
            ++counts.attributes;
        }
    };
    // The colour is decided before the paints because currentColor in stroke or fill refers to
    // this element's own colour.
    decide(0, [&](std::string_view v) {
        if (const auto c = ParseColor(v)) {
            s.color = c->color;
            return true;
        }
        return v == "currentColor" || v == "currentcolor";  // the inherited colour
    });
    const auto paint = [&](Paint& target) {
        return [&](std::string_view v) {
            std::optional<Paint> p = ParsePaint(v);
            if (!p) return false;
            // Replaced at once by the paint of the <use>. That paint was settled when the <use>
            // itself was cascaded, so children inherit a plain paint and not a reference.
            if (p->kind == Paint::ContextStroke) p = s.contextStroke;
            if (p->kind == Paint::ContextFill) p = s.contextFill;
            // currentColor takes the colour of this element, fixed for its children.
            if (p->kind == Paint::CurrentColor) *p = Paint{Paint::Color, s.color};
            if (p->kind == Paint::Server && p->fallback == Paint::CurrentColor) {
                p->fallback = Paint::Color;
                p->color = s.color;
            }
            target = *p;
            return true;
        };
    };
    decide(1, paint(s.stroke));
    decide(2, paint(s.fill));
    decide(3, [&](std::string_view v) {
        const std::optional<Length> l = ParseLength(v);
        // A negative width counts as one that does not parse, so a weaker candidate can still
        // apply.
        if (!l || l->value < 0.0) return false;
        // Stored in user units: children inherit the resulting number, and a percentage is not
        // taken again in a viewport further in.
        s.strokeWidth = Resolve(*l, s, 'd');
        return true;
    });
    decide(4, [&](std::string_view v) {
        // Any value other than none shows the element, so nothing is ever counted for display.
        hidden = v == "none";
        return true;
    });
}

// To px at 96 per inch: 10mm gives 10 * 96 / 25.4, about 37.8, and 12pt gives 16. `axis` matters
// for percentages alone: 'x' takes the viewport's width, 'y' its height, and any other letter the
// length for both.
double Walk::Resolve(const Length& l, const Inherited& s, char axis) const {
    switch (l.unit) {
        case Unit::None:
        case Unit::Px:
            return l.value;
        case Unit::Mm:
            return l.value * 96.0 / 25.4;
        case Unit::Cm:
            return l.value * 96.0 / 2.54;
        case Unit::In:
            return l.value * 96.0;
        case Unit::Pt:
            return l.value * 96.0 / 72.0;
        case Unit::Pc:
            return l.value * 16.0;
        case Unit::Em:
            // Font sizes are not followed, so em is a fixed 16 px and ex half of it.
            return l.value * 16.0;
        case Unit::Ex:
            return l.value * 8.0;
        case Unit::Percent: {
            const double w = s.viewportWidth, h = s.viewportHeight;
            // For a viewport of 300 by 400 the third base is sqrt((90000 + 160000) / 2), about
            // 353.6, so 10% of it is about 35.4.
            const double base = axis == 'x'   ? w
                                : axis == 'y' ? h
                                              : std::sqrt((w * w + h * h) / 2.0);
            return l.value / 100.0 * base;
        }
    }
    return l.value;
}

// A length attribute in user units: nothing when it is missing or blank; an invalid one
// (or a negative one where it must not be) is counted and taken as missing.
std::optional<double> Walk::LengthOf(const Attributes& a, std::string_view name, const Inherited& s,
                                     char axis, bool nonNegative) {
    const std::optional<std::string_view> text = a.Get(name);
    if (!text || Trimmed(*text).empty()) return std::nullopt;
    const std::optional<Length> l = ParseLength(*text);
    if (!l || (nonNegative && l->value < 0.0)) {
        ++counts.attributes;
        return std::nullopt;
    }
    const double v = Resolve(*l, s, axis);
    // A finite number may still overflow when its unit is applied.
    if (!std::isfinite(v)) {
        ++counts.attributes;
        return std::nullopt;
    }
    return v;
}

// The defaults are SVG's xMidYMid meet: the whole viewBox visible and centred.
struct AspectRatio {
    bool none = false;
    bool slice = false;
    double ax = 0.5, ay = 0.5;  // where the viewBox sits in the viewport: 0, 1/2 or 1
};

// Reads an optional "defer", an alignment and an optional "meet" or "slice". "xMidYMin slice"
// gives ax 0.5, ay 0 and slice. Blank text, unknown words and extra words give nothing, and the
// caller counts them and keeps the defaults.
std::optional<AspectRatio> ParseAspectRatio(std::string_view text) {
    AspectRatio r;
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        if (end > pos) words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    if (!words.empty() && words.front() == "defer") words.erase(words.begin());
    if (words.empty() || words.size() > 2) return std::nullopt;
    const std::string_view align = words[0];
    if (align == "none") {
        r.none = true;
    } else if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y') {
        // -1 marks a word that is none of the three; both axes are checked for it below.
        const auto where = [](std::string_view w) -> double {
            return w == "Min" ? 0.0 : w == "Mid" ? 0.5 : w == "Max" ? 1.0 : -1.0;
        };
        r.ax = where(align.substr(1, 3));
        r.ay = where(align.substr(5, 3));
        if (r.ax < 0 || r.ay < 0) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (words.size() == 2) {
        if (words[1] == "slice")
            r.slice = true;
        else if (words[1] != "meet")
            return std::nullopt;
    }
    return r;
}

struct ViewBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// A valid viewBox, or nothing (a missing one, or an invalid one, which is counted).
std::optional<ViewBox> ViewBoxOf(const Attributes& a, Counts& counts) {
    const auto text = a.Get("viewBox");
    if (!text || Trimmed(*text).empty()) return std::nullopt;
    const NumberList list = ParseNumberList(*text);
    // Width and height become divisors when the scale is worked out, so zero, negative and NaN are
    // refused here.
    if (!list.complete || list.numbers.size() != 4 || !(list.numbers[2] > 0.0) ||
        !(list.numbers[3] > 0.0)) {
        ++counts.attributes;
        return std::nullopt;
    }
    return ViewBox{list.numbers[0], list.numbers[1], list.numbers[2], list.numbers[3]};
}

// A nested <svg> or a <symbol> drawn by a <use>: its viewport at (x, y) of the given size,
// and its viewBox fitted into it.
void Walk::Viewport(xmlNode* e, const Attributes& a, Inherited& s, std::optional<Length> width,
                    std::optional<Length> height, bool& rendered) {
    // Position and size are resolved while `s` still holds the outer viewport, which their
    // percentages refer to; the new one is set after that.
    const double x = LengthOf(a, "x", s, 'x', false).value_or(0.0);
    const double y = LengthOf(a, "y", s, 'y', false).value_or(0.0);
    const double w = Resolve(width.value_or(Length{100, Unit::Percent}), s, 'x');
    const double h = Resolve(height.value_or(Length{100, Unit::Percent}), s, 'y');
    // A size of zero is valid SVG that draws nothing, so it clears `rendered` and is not an error.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
        rendered = false;
        return;
    }
    s.ctm = s.ctm.Then(Affine::Translate(x, y));
    s.viewportWidth = w;
    s.viewportHeight = h;
    const std::optional<ViewBox> box = ViewBoxOf(a, counts);
    if (!box) return;
    AspectRatio ar;
    if (const auto text = a.Get("preserveAspectRatio")) {
        if (const auto parsed = ParseAspectRatio(*text))
            ar = *parsed;
        else
            ++counts.attributes;
    }
    double sx = w / box->width, sy = h / box->height;
    // The smaller scale shows the whole viewBox, the larger covers the whole viewport. A 100 by 50
    // box in a 200 by 200 viewport has scales 2 and 4: meet takes 2, slice 4.
    if (!ar.none) sx = sy = ar.slice ? std::max(sx, sy) : std::min(sx, sy);
    // The first part places the space left over, the second brings the viewBox's own origin to the
    // corner. In that example meet leaves 200 - 50 * 2 = 100 in height, and ay 0.5 puts 50 above
    // the box.
    const double tx = (w - box->width * sx) * ar.ax - box->x * sx;
    const double ty = (h - box->height * sy) * ar.ay - box->y * sy;
    s.ctm = s.ctm.Then(Affine{sx, 0, 0, sy, tx, ty});
    // Inside, percentages refer to the viewBox's size, since lengths there are in its units.
    s.viewportWidth = box->width;
    s.viewportHeight = box->height;
    if (!s.ctm.Finite()) Fail(e, "the viewBox is not finite");
}

// The length is returned unresolved because its callers treat percentages differently: Viewport()
// takes them of the outer viewport, Run() ignores them.
std::optional<Length> SizeOf(const Attributes& a, std::string_view name, Counts& counts) {
    const auto text = a.Get(name);
    if (!text || Trimmed(*text).empty()) return std::nullopt;
    const std::optional<Length> l = ParseLength(*text);
    if (!l || l->value < 0.0) {
        ++counts.attributes;
        return std::nullopt;
    }
    return l;
}

void Walk::Children(xmlNode* e, const Inherited& s, const StyledElement* css) {
    for (xmlNode* c = e->children; c != nullptr && !Failed(); c = c->next) {
        // A foreign element is skipped with all it contains, even SVG elements inside it; text and
        // comments are passed over here as well.
        if (IsSvg(c)) Element(c, s, css);
    }
}

// Handles one element and what is below it. Its properties and transform are applied to a copy of
// the parent's state, which then goes to Use(), Shape() or, for a container, Children().
// `cssParent` is the element selectors see above it, which under a <use> differs from where
// `parent` came from.
void Walk::Element(xmlNode* e, const Inherited& parent, const StyledElement* cssParent) {
    if (Failed()) return;
    // Counted before any test of the name, so elements that are then skipped use up the allowance
    // too.
    if (++elements_ > kMaxElements) {
        Fail(e, "the document has more than " + std::to_string(kMaxElements) + " elements");
        return;
    }
    const std::string_view name = Text(e->name);
    // Drawn only where they are referenced, or nothing to draw.
    static constexpr std::string_view kNotWalked[] = {
        "defs",           "symbol", "marker", "pattern", "clipPath", "mask",     "linearGradient",
        "radialGradient", "filter", "style",  "title",   "desc",     "metadata", "script"};
    // Their contents stay reachable by id: a shape in <defs> is drawn when a <use> names it, and
    // Use() opens a <symbol> itself.
    if (std::find(std::begin(kNotWalked), std::end(kNotWalked), name) != std::end(kNotWalked)) {
        return;
    }
    if (name == "text") ++counts.texts;
    if (name == "image") ++counts.images;
    if (name == "foreignObject") ++counts.foreignObjects;
    const bool container = name == "svg" || name == "g" || name == "a" || name == "switch";
    const bool shape = name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
                       name == "line" || name == "polyline" || name == "polygon";
    // Text, images and foreign objects have been counted above and end here. Names not known at
    // all are skipped without a count.
    if (!container && !shape && name != "use") return;

    const Attributes a = Read(e);
    if (Failed()) return;
    const StyledElement styled = Styled(e, a, cssParent);
    Inherited s = parent;
    bool hidden = false;
    Cascade(a, styled, s, hidden);
    // Ends the whole subtree: display: none on a container cannot be undone further down.
    if (hidden) return;
    if (const auto t = a.Get("transform"); t && !Trimmed(*t).empty()) {
        if (const std::optional<Affine> m = ParseTransform(*t)) {
            if (!m->Finite()) {
                Fail(e, "the transform is not finite");
                return;
            }
            // The element's own transform applies first, then those of its ancestors.
            s.ctm = s.ctm.Then(*m);
            // The product is tested again because two finite matrices can multiply to an infinite
            // one.
            if (!s.ctm.Finite()) {
                Fail(e, "the transform is not finite");
                return;
            }
        } else {
            ++counts.attributes;
        }
    }
    if (name == "use") {
        Use(e, a, s);
        return;
    }
    if (shape) {
        Shape(e, name, a, s);
        return;
    }
    if (name == "svg") {
        bool rendered = true;
        // Comes after the element's transform and before its children, which draw in the
        // viewport's units.
        Viewport(e, a, s, SizeOf(a, "width", counts), SizeOf(a, "height", counts), rendered);
        if (!rendered || Failed()) return;
    }
    if (++depth_ > kMaxDepth) {
        Fail(e, "the elements nest deeper than " + std::to_string(kMaxDepth));
        return;
    }
    // `styled` stays in this frame while the children run, so their pointers up the chain remain
    // valid.
    Children(e, s, &styled);
    --depth_;
}

// Draws the referenced element as if it stood at the <use>: it inherits from the <use>, through
// `s`, but selectors judge it by its own place in the document. Circular references and excessive
// nesting are refused before anything is expanded.
void Walk::Use(xmlNode* e, const Attributes& a, Inherited s) {
    // A plain href takes precedence over the older xlink:href.
    std::string_view href = a.Get("href").value_or(a.Get("xlink:href").value_or(""));
    href = Trimmed(href);
    const auto found =
        href.size() > 1 && href[0] == '#' ? ids_.find(std::string(href.substr(1))) : ids_.end();
    if (found == ids_.end()) {
        ++counts.uses;  // another file's element, or none
        return;
    }
    xmlNode* target = found->second;
    // Catches a <use> that names itself or one of its ancestors, which would draw itself without
    // end.
    for (const xmlNode* up = e; up != nullptr; up = up->parent) {
        if (up == target) {
            Fail(e, "it refers to " + Shown(std::string(href)) + ", which holds it");
            return;
        }
    }
    // Catches longer circles: when a group holds a <use> of a second one whose own <use> names the
    // first, the first is still on the stack when it is asked for again.
    if (std::find(instancing_.begin(), instancing_.end(), target) != instancing_.end()) {
        Fail(e, "it refers to " + Shown(std::string(href)) + ", which refers back to it");
        return;
    }
    if (s.useDepth >= kMaxUseDepth) {
        Fail(e, "<use> elements nest deeper than " + std::to_string(kMaxUseDepth));
        return;
    }
    if (!IsSvg(target)) {
        ++counts.uses;
        return;
    }
    ++s.useDepth;
    // Taken after the cascade of the <use>, so its own stroke and fill are what the content's
    // context paints get.
    s.contextStroke = s.stroke;
    s.contextFill = s.fill;
    const std::optional<double> x = LengthOf(a, "x", s, 'x', false);
    const std::optional<double> y = LengthOf(a, "y", s, 'y', false);
    // The shift is inside the transform of the <use>: with transform="scale(2)" and x="5" the
    // content moves by 10.
    s.ctm = s.ctm.Then(Affine::Translate(x.value_or(0.0), y.value_or(0.0)));
    // Selectors match the referenced element where it stands in the document. Its
    // ancestors, read again for each use, count as elements walked.
    std::vector<const xmlNode*> chain;
    for (const xmlNode* up = target->parent; up != nullptr && up->type == XML_ELEMENT_NODE;
         up = up->parent) {
        chain.push_back(up);
    }
    // Without this, many uses of one deeply nested element would cost far more work than the
    // number of elements drawn shows.
    elements_ += chain.size();
    if (elements_ > kMaxElements) {
        Fail(e, "the document has more than " + std::to_string(kMaxElements) + " elements");
        return;
    }
    // Both vectors get their full size at once: `above` and the parent pointers point at their
    // elements, and growing them would leave those pointers dangling.
    std::vector<Attributes> attributes(chain.size());
    std::vector<StyledElement> styledChain(chain.size());
    const StyledElement* above = nullptr;
    // The chain was gathered upwards, so it is gone through backwards, from the root down, and
    // each parent exists before its child needs it.
    for (std::size_t i = chain.size(); i-- > 0;) {
        attributes[i] = Read(const_cast<xmlNode*>(chain[i]));
        styledChain[i] = Styled(chain[i], attributes[i], above);
        above = &styledChain[i];
    }
    // From here on there is no early return, so the pop at the end always matches this push.
    instancing_.push_back(target);
    const std::string_view kind = Text(target->name);
    // A <symbol> cannot go through Element(), which skips it, and an <svg> would be given its own
    // size there instead of that of the <use>.
    if (kind == "symbol" || kind == "svg") {
        // The <use>'s width and height size the viewport of a symbol or an svg.
        if (++elements_ > kMaxElements) {
            Fail(target,
                 "the document has more than " + std::to_string(kMaxElements) + " elements");
        }
        const Attributes ta = Read(target);
        const StyledElement styled = Styled(target, ta, above);
        bool hidden = false;
        if (!Failed()) Cascade(ta, styled, s, hidden);
        // Applied for an <svg> alone; a transform on a <symbol> is not used.
        if (const auto t = ta.Get("transform"); t && kind == "svg") {
            if (const auto m = ParseTransform(*t)) s.ctm = s.ctm.Then(*m);
        }
        // The size on the <use> comes first, then the target's own; with neither, Viewport() takes
        // 100%.
        std::optional<Length> width = SizeOf(a, "width", counts);
        std::optional<Length> height = SizeOf(a, "height", counts);
        if (!width) width = SizeOf(ta, "width", counts);
        if (!height) height = SizeOf(ta, "height", counts);
        bool rendered = !hidden;
        if (rendered && !Failed()) Viewport(target, ta, s, width, height, rendered);
        if (rendered && !Failed()) Children(target, s, &styled);
    } else {
        // State comes from the <use>, ancestors for selectors from the document: a rule for "defs
        // > path" still matches a path drawn through a <use>.
        Element(target, s, above);
    }
    instancing_.pop_back();
}

void Walk::Shape(xmlNode* e, std::string_view name, const Attributes& a, const Inherited& s) {
    Outline out;
    // Gives the outline just what remains of the total, so a huge path stops taking memory as soon
    // as the bound is reached.
    out.SetLimit(kMaxCurves - curves.size());
    const auto len = [&](std::string_view attr, char axis, bool nonNegative) {
        return LengthOf(a, attr, s, axis, nonNegative);
    };
    if (name == "path") {
        if (const auto d = a.Get("d")) {
            // Bad path data is counted once; the segments added to `out` before the mistake are
            // still drawn.
            if (!ParsePathData(*d, out)) ++counts.attributes;
        }
    } else if (name == "rect") {
        // The radii stay optional here, because AddRect has to tell a missing one from a zero.
        auto rx = len("rx", 'x', true), ry = len("ry", 'y', true);
        AddRect(out, len("x", 'x', false).value_or(0), len("y", 'y', false).value_or(0),
                len("width", 'x', true).value_or(0), len("height", 'y', true).value_or(0), rx, ry);
    } else if (name == "circle") {
        // A circle's radius has no axis, so a percentage refers to the viewport's diagonal
        // measure.
        const double r = len("r", 'd', true).value_or(0);
        AddEllipse(out, len("cx", 'x', false).value_or(0), len("cy", 'y', false).value_or(0), r, r);
    } else if (name == "ellipse") {
        auto rx = len("rx", 'x', true), ry = len("ry", 'y', true);
        // A missing radius takes the other's value; with both missing they end as 0 and nothing is
        // drawn.
        if (!rx) rx = ry;
        if (!ry) ry = rx;
        AddEllipse(out, len("cx", 'x', false).value_or(0), len("cy", 'y', false).value_or(0),
                   rx.value_or(0), ry.value_or(0));
    } else if (name == "line") {
        out.MoveTo({len("x1", 'x', false).value_or(0), len("y1", 'y', false).value_or(0)});
        out.LineTo({len("x2", 'x', false).value_or(0), len("y2", 'y', false).value_or(0)});
    } else if (const auto points = a.Get("points")) {
        NumberList list = ParseNumberList(*points);
        // An odd list is counted, then loses its last number, and the complete points are still
        // drawn.
        if (!list.complete || list.numbers.size() % 2 != 0) ++counts.attributes;
        if (list.numbers.size() % 2 != 0) list.numbers.pop_back();
        AddPolyline(out, list.numbers, name == "polygon");
    }
    // Too many curves refuse the whole import; a drawing cut off in the middle would look
    // complete.
    if (out.Overflowed()) {
        Fail(e, "the document makes more than " + std::to_string(kMaxCurves) + " curves");
        return;
    }
    if (out.Pieces().empty()) return;
    // User units to world cm, y up.
    const Affine world = Affine{kCmPerPx, 0, 0, -kCmPerPx, 0, 0}.Then(s.ctm);
    // The square root of the area scale, as a curve has one width: under scale(4, 1) a stroke of 3
    // px becomes 3 * 2 * 0.0265, about 0.16 cm.
    const double scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const bool stroked = s.stroke.kind != Paint::None;
    const bool filled = name != "line" && s.fill.kind != Paint::None;
    // The stroke's colour comes first, then the fill's. A shape with neither paint still comes in,
    // in the default colour and with its stroke width.
    const RgbColor color = stroked ? Color(s.stroke, s) : filled ? Color(s.fill, s) : RgbColor{};
    const double width = stroked || !filled ? s.strokeWidth * scale : kThinnestWidth;
    if (!std::isfinite(width)) {
        Fail(e, "its transform takes its stroke-width beyond finite numbers");
        return;
    }
    const std::size_t before = curves.size();
    if (std::string why = EmitCurves(out.Pieces(), world, color, width, curves); !why.empty()) {
        Fail(e, why);
        return;
    }
    // All pieces collapsed to points, so there is no visible shape whose fill or stroke could be
    // reported as missing.
    if (curves.size() == before) return;
    // Just the outline comes in, so every filled shape that gave curves is reported, stroked or
    // not.
    if (filled) ++counts.fills;
    if (s.stroke.kind == Paint::Server) ++counts.serverStrokes;
}

// The root: its size and viewBox give the scale only (its user space's origin lands on the
// sheet's origin); a percentage size, like a missing one, follows the viewBox.
bool Walk::Run(xmlNode* root) {
    // Must come first: the root's own cascade already needs the sheets, and uses need the ids.
    Collect(root);
    if (Failed()) return false;
    ++elements_;
    const Attributes a = Read(root);
    if (Failed()) return false;
    const StyledElement styled = Styled(root, a, nullptr);
    Inherited s;
    bool hidden = false;
    Cascade(a, styled, s, hidden);
    // A hidden root is a valid, empty drawing.
    if (hidden) return true;
    const auto absolute = [&](std::string_view name) -> std::optional<double> {
        const std::optional<Length> l = SizeOf(a, name, counts);
        // A percentage would refer to a window that an import does not have.
        if (!l || l->unit == Unit::Percent) return std::nullopt;
        const double v = Resolve(*l, s, 'x');
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    };
    const std::optional<double> width = absolute("width"), height = absolute("height");
    const std::optional<ViewBox> box = ViewBoxOf(a, counts);
    AspectRatio ar;
    if (const auto text = a.Get("preserveAspectRatio")) {
        if (const auto parsed = ParseAspectRatio(*text))
            ar = *parsed;
        else
            ++counts.attributes;
    }
    Affine scale;
    if (box) {
        double sx = 1.0, sy = 1.0;
        // With both sizes the scale follows preserveAspectRatio, with one it is the same for both
        // axes, and with none a unit is a px. A width of 96px over a viewBox 200 wide gives 0.48
        // px per unit.
        if (width && height) {
            sx = *width / box->width;
            sy = *height / box->height;
            if (!ar.none) sx = sy = ar.slice ? std::max(sx, sy) : std::min(sx, sy);
        } else if (width) {
            sx = sy = *width / box->width;
        } else if (height) {
            sx = sy = *height / box->height;
        }
        // No shift for the viewBox's origin or for the alignment, unlike in Viewport():
        // coordinates keep their distance from the sheet's origin.
        scale = Affine::Scale(sx, sy);
        s.viewportWidth = box->width;
        s.viewportHeight = box->height;
    } else {
        s.viewportWidth = width.value_or(kDefaultViewportWidth);
        s.viewportHeight = height.value_or(kDefaultViewportHeight);
    }
    // A root of zero size draws nothing and is not an error. Leaving here also avoids a scale of
    // 0, which would collapse every shape.
    if (width && *width == 0.0) return true;
    if (height && *height == 0.0) return true;
    Affine transform;
    if (const auto t = a.Get("transform"); t && !Trimmed(*t).empty()) {
        if (const auto m = ParseTransform(*t))
            transform = *m;
        else
            ++counts.attributes;
    }
    // The root's transform acts outside the viewBox scale, so its shifts are in px and not in
    // viewBox units.
    s.ctm = transform.Then(scale);
    if (!s.ctm.Finite()) {
        Fail(root, "the viewBox is not finite");
        return false;
    }
    // The root does not pass through Element(), which would apply its size and viewBox again as a
    // nested <svg>.
    Children(root, s, &styled);
    return !Failed();
}

// ---- The document ----------------------------------------------------------------------

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

std::string XmlError(const xmlParserCtxt* ctxt) {
    const xmlError& e = ctxt->lastError;
    // The message is null when no error was recorded. libxml2 ends its messages with a newline,
    // which is removed to keep the result on one line.
    std::string what = e.message != nullptr ? e.message : "unknown error";
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    std::string line = "it is not well-formed XML";
    if (e.line > 0) line += " (line " + std::to_string(e.line) + ")";
    return line + ": " + Shown(what);
}

// libxml2 reports some errors (of encoding conversions, of input) through its handlers for
// the thread, which print to standard error. While a document is read they print nothing:
// the parser context keeps the error the message needs.
class QuietXmlErrors {
  public:
    // The handlers in place are read in the initialisers, before the body replaces them, so the
    // destructor can put them back on every way out, exceptions included.
    QuietXmlErrors()
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        // An empty function and not a null pointer: null makes libxml2 return to its default
        // handler, which prints.
        xmlSetGenericErrorFunc(nullptr, &IgnoreGeneric);
        xmlSetStructuredErrorFunc(nullptr, &IgnoreStructured);
    }
    ~QuietXmlErrors() {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }
    QuietXmlErrors(const QuietXmlErrors&) = delete;
    QuietXmlErrors& operator=(const QuietXmlErrors&) = delete;

  private:
    static void IgnoreGeneric(void*, const char*, ...) {}
    static void IgnoreStructured(void*, xmlErrorPtr) {}

    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

// The line of text[at], counted from 1.
std::size_t LineAt(std::string_view text, std::size_t at) {
    // Counts from the beginning on each call, which is fine for a message made once.
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
}

// A scan of the raw text before libxml2 sees it: a start tag with more than kMaxAttributes
// attributes is refused (libxml2 would take time of the square of their count). It counts
// the '=' outside quotes in each tag and passes over comments, CDATA, processing
// instructions and declarations.
std::string CheckAttributeCounts(std::string_view text) {
    // Each round starts at a '<' and leaves `pos` behind the construct it opens. Nothing is
    // validated: an unclosed construct runs to the end of the text, the loop stops, and the parser
    // reports the error.
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = text.substr(pos);
        const auto skipTo = [&](std::string_view end) {
            const std::size_t at = text.find(end, pos + 1);
            pos = at == std::string_view::npos ? text.size() : at + end.size();
        };
        if (rest.starts_with("<!--")) {
            skipTo("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipTo("]]>");
        } else if (rest.starts_with("<?")) {
            skipTo("?>");
        } else {
            // A document type may hold further declarations in square brackets, whose '>' must not
            // end it; so brackets are followed in declarations.
            const bool declaration = rest.starts_with("<!");
            std::size_t equals = 0;
            int brackets = 0;
            char quote = 0;
            std::size_t i = pos + 1;
            for (; i < text.size(); ++i) {
                const char ch = text[i];
                // Inside quotes just the matching quote matters: <a b="x=y>z" c='1'> counts two
                // attributes and ends at its last character.
                if (quote != 0) {
                    if (ch == quote) quote = 0;
                } else if (ch == '"' || ch == '\'') {
                    quote = ch;
                } else if (declaration && ch == '[') {
                    ++brackets;
                } else if (declaration && ch == ']') {
                    --brackets;
                } else if (ch == '=') {
                    ++equals;
                } else if (ch == '>' && brackets <= 0) {
                    break;
                }
            }
            // Each attribute needs one '=' outside quotes, so their number bounds the attributes
            // from above. Declarations are exempt, as they hold no attributes of an element.
            if (!declaration && equals > kMaxAttributes) {
                return "an element on line " + std::to_string(LineAt(text, pos)) +
                       " has more than " + std::to_string(kMaxAttributes) + " attributes";
            }
            pos = i;
        }
    }
    return {};
}

// A gzip stream (.svgz) unpacked, bounded like a file; nothing when it is none.
std::optional<std::string> Gunzipped(std::span<const std::uint8_t> bytes, std::string& error) {
    // Anything that does not begin with gzip's two marker bytes is taken as plain text.
    if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) return std::nullopt;
    z_stream z{};
    // Adding 16 to the window size tells zlib to expect a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    std::string out;
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t had = out.size();
        // Room for 64 KiB more is made for each call, and the string is then cut back to what
        // inflate really wrote.
        out.resize(had + (1u << 16));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = 1u << 16;
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(had + (1u << 16) - z.avail_out);
        // Checked in each round, so a small file that unpacks to an enormous one is stopped at
        // most 64 KiB past the limit.
        if (std::string tooBig = FileSizeLimitError(out.size()); !tooBig.empty()) {
            inflateEnd(&z);
            error = "unpacked, " + tooBig;
            return std::string();
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Without the end of the stream, the data was corrupt or cut short. The partial text is still
    // returned, so the caller must look at `error` first.
    if (status != Z_STREAM_END) error = "its gzip compression is damaged";
    return out;
}

// Applies the checks from cheap to costly: the file's size, unpacking, the raw scan for
// attributes, and then the parser and the walk. Each of them refuses with a message of its own.
ImportResult Read(std::span<const std::uint8_t> bytes) {
    if (std::string tooBig = FileSizeLimitError(bytes.size()); !tooBig.empty()) {
        return ImportResult::Refused(std::move(tooBig));
    }
    std::string unpackError;
    const std::optional<std::string> unpacked = Gunzipped(bytes, unpackError);
    if (!unpackError.empty()) return ImportResult::Refused(std::move(unpackError));
    // A view into `unpacked` or into the caller's bytes; nothing is copied, and both live until
    // the return.
    const std::string_view text =
        unpacked ? std::string_view(*unpacked)
                 : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::string many = CheckAttributeCounts(text); !many.empty()) {
        return ImportResult::Refused(std::move(many));
    }
    xmlInitParser();
    // Declared before the parser context and the document, so it is destroyed after them and their
    // clean-up is quiet as well.
    const QuietXmlErrors quiet;
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::bad_alloc();
    // No network, no DTD, no entity substitution by the parser (internal entities are
    // expanded where their values are read, bounded). The size bounds are our own (the
    // file size and the element count), so libxml2's 10 MB look-up limit is lifted.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                        XML_PARSE_BIG_LINES | XML_PARSE_HUGE;
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(xmlCtxtReadMemory(
        ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    // Without libxml2's recovery option, text that is not well-formed gives no document at all,
    // and the context holds the reason.
    if (!doc) return ImportResult::Refused(XmlError(ctxt.get()));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) return ImportResult::Refused("it has no root element");
    const std::string rootName(Text(root->name));
    if (rootName != "svg")
        return ImportResult::Refused("the root element is <" + Shown(rootName) + ">, not <svg>");
    // A root without any namespace is accepted; Walk is then told to take elements without one as
    // SVG.
    if (root->ns != nullptr && Text(root->ns->href) != kSvgNamespace)
        return ImportResult::Refused("the root <svg> is in another namespace than SVG's");

    Walk walk(doc.get(), root->ns == nullptr);
    // The return value is not needed, because a failure also leaves its message in walk.error.
    walk.Run(root);
    if (!walk.error.empty()) return ImportResult::Refused(std::move(walk.error));
    ImportResult result;
    // A document that gives no curves is still a success; the skipped line may tell why it is
    // empty.
    result.ok = true;
    result.skipped = SkippedLine(walk.counts);
    result.curves = std::move(walk.curves);
    return result;
}

}  // namespace

// No exception leaves this function: each becomes a refusal with a message. std::bad_alloc derives
// from std::exception, so its handler has to stand first.
ImportResult ImportSvg(std::span<const std::uint8_t> bytes) {
    try {
        return Read(bytes);
    } catch (const std::bad_alloc&) {
        return ImportResult::Refused("there is not enough memory to read it");
    } catch (const std::exception& e) {
        return ImportResult::Refused("it cannot be read: " + Shown(e.what()));
    } catch (...) {
        return ImportResult::Refused("it cannot be read");
    }
}

}  // namespace lom
