// SVG documents as curves. SVG++ walks the document that libxml2 parsed and hands over path
// commands in absolute user coordinates (shorthands, relative commands and the basic shapes
// already resolved), transforms as matrices, lengths in user units and colours as RGB.
//
// What comes in:
// - path (every command), line, polyline, polygon, rect (with rounded corners), circle and
//   ellipse, inside svg, g, a and switch elements at any depth (every child of a switch comes
//   in; nothing inside defs or an element with display:none does).
// - One curve per segment, exact: lines are Bezier curves of degree 1, quadratic and cubic
//   segments Bezier curves of their degree, elliptical arcs (and so circles, ellipses and the
//   corners of rounded rects) rational quadratic Bezier pieces of at most 90 degrees each,
//   end weights 1 and middle weight cos(half the piece's angle). Segments whose points all
//   coincide are left out. A closing segment is a line back to the subpath's start.
// - Coordinates: user units through every transform and nested viewport, scaled by the root's
//   viewBox against its width and height (px at 96 per inch, mm, cm, in, pt, pc; without
//   width and height the viewBox units are px, with one of them the viewBox keeps its aspect),
//   become world cm. The root's user-space origin lands on the sheet's origin (the root
//   viewBox's offset and its alignment move the viewport, not the drawing) and y is flipped
//   (y_world = -y_svg), so that the picture stays upright and the editor's own SVG export
//   comes back where it was.
// - Colour: the stroke colour (inherited, from attributes or style, currentColor through the
//   color property); an unstroked shape takes its fill colour, a shape with neither black. A
//   gradient or pattern stroke gives its fallback colour, else black. Line width: stroke-width
//   scaled by the transform (by the square root of its determinant's magnitude), in cm.
// - Imported curves hide their control polygons; the polygon pen takes the curve's colour.
//
// What does not come in is counted in ImportResult::skipped: texts, images, use elements,
// foreign objects, style sheets (their rules are not applied), the fills of shapes (their
// outlines come in) and gradient or pattern strokes. Clipping, masks, markers, filters,
// opacity and dashes are ignored without a count.
//
// Refused: input that is not well-formed XML (libxml2 reads it without network access, without
// loading DTDs or external entities, and refuses entity expansions that blow up), a root that
// is not svg in the SVG namespace, an attribute SVG++ cannot parse, negative sizes, numbers or
// transforms that are not finite, more than kMaxElements elements or kMaxCurves curves.
// Messages name the element and its line.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// SVG++ passes its policies as named template arguments, more than Boost.Parameter takes by
// default.
#define BOOST_PARAMETER_MAX_ARITY 12
#include <svgpp/policy/xml/libxml2.hpp>
#include <svgpp/svgpp.hpp>

#include "interchange/import.h"
#include "io/drawinglimits.h"
#include "text/shortened.h"

namespace lom {

namespace {

constexpr double kCmPerPx = 2.54 / 96.0;
// Bounds of one import: the curves a drawing can still draw and edit at ease, and the
// elements walked to find them.
constexpr std::size_t kMaxCurves = 100000;
constexpr std::size_t kMaxElements = 500000;
// Samples per curve by degree: a line needs its two ends; the pieces of quadratics and arcs
// turn by at most 90 degrees, cubics may turn twice.
constexpr int kLineSamples = 2;
constexpr int kQuadraticSamples = 65;
constexpr int kCubicSamples = 101;
constexpr double kControlPolygonWidth = 0.025;
// The size a root without width, height and viewBox gives to percentages.
constexpr double kDefaultViewportWidth = 300.0;
constexpr double kDefaultViewportHeight = 150.0;

// x' = a x + c y + e, y' = b x + d y + f, as SVG writes matrix(a b c d e f).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    // This transform after `m` (m applied first).
    Affine Then(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    bool Finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(e) && std::isfinite(f);
    }
    // A homogeneous point (w, w x, w y) mapped with its weight kept.
    Vector3 Map(const Vector3& p) const {
        return {p.x, a * p.y + c * p.z + e * p.x, b * p.y + d * p.z + f * p.x};
    }
};

struct Paint {
    enum Kind { None, Color, CurrentColor, Server };
    Kind kind = None;
    RgbColor color{};
    // A gradient or pattern: what it falls back to (None when nothing was given).
    Kind fallback = None;
};

RgbColor FromPacked(int rgb) {
    return RgbColor(static_cast<std::uint8_t>((rgb >> 16) & 0xff),
                    static_cast<std::uint8_t>((rgb >> 8) & 0xff),
                    static_cast<std::uint8_t>(rgb & 0xff));
}

// One segment in user coordinates: 2 to 4 homogeneous points.
struct Piece {
    int count = 0;
    std::array<Vector3, 4> points{};
};

// What the elements SVG++ walks play in the import: containers, shapes with a fill and lines.
enum class Role { Group, Shape, Line };

template <class ElementTag>
constexpr Role RoleOf() {
    namespace e = svgpp::tag::element;
    if constexpr (std::is_same_v<ElementTag, e::line>) return Role::Line;
    if constexpr (std::is_same_v<ElementTag, e::path> || std::is_same_v<ElementTag, e::rect> ||
                  std::is_same_v<ElementTag, e::circle> || std::is_same_v<ElementTag, e::ellipse> ||
                  std::is_same_v<ElementTag, e::polyline> || std::is_same_v<ElementTag, e::polygon>)
        return Role::Shape;
    return Role::Group;
}

bool InSvgNamespace(const xmlNode* node) {
    return node->ns != nullptr && node->ns->href != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->ns->href)) ==
               "http://www.w3.org/2000/svg";
}

bool IsSvgElement(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && InSvgNamespace(node) &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// A value as a message shows it: printable, on one line, at most about 40 bytes (never cut
// inside a UTF-8 sequence).
std::string Shown(std::string_view text) {
    return ShortenedText(text);
}

struct Counts {
    std::size_t texts = 0, images = 0, uses = 0, foreignObjects = 0, styleSheets = 0;
    std::size_t fills = 0, serverStrokes = 0;
};

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string SkippedLine(const Counts& c) {
    std::vector<std::string> parts;
    if (c.texts) parts.push_back(Counted(c.texts, "text", "texts"));
    if (c.images) parts.push_back(Counted(c.images, "image", "images"));
    if (c.uses) parts.push_back(Counted(c.uses, "use element", "use elements"));
    if (c.foreignObjects) {
        parts.push_back(Counted(c.foreignObjects, "foreign object", "foreign objects"));
    }
    if (c.styleSheets) parts.push_back(Counted(c.styleSheets, "style sheet", "style sheets"));
    if (c.fills) parts.push_back("the fill of " + Counted(c.fills, "shape", "shapes"));
    if (c.serverStrokes) {
        parts.push_back(
            Counted(c.serverStrokes, "gradient or pattern stroke", "gradient or pattern strokes"));
    }
    if (parts.empty()) return {};
    std::string line = "not imported: ";
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : "") + parts[i];
    return line;
}

// What the whole walk shares: the curves made so far, the counts, the first error.
struct Shared {
    std::vector<Curve> curves;
    Counts counts;
    std::size_t elements = 0;
    std::string error;
    // The root's viewBox as read before the walk, for a root without width or height.
    std::optional<std::array<double, 4>> rootViewBox;
    bool rootHasWidth = false;
    bool rootHasHeight = false;
};

using LengthFactory = svgpp::factory::length::unitless<>;

// The context of one element: what it inherits, its transform, its outline in user units.
class Node {
  public:
    // The root svg element.
    Node(Shared& shared, xmlNode* element) : shared_(&shared), element_(element), root_(true) {
        lengths_.set_absolute_units_coefficient(96.0, svgpp::tag::length_units::in());
        if (shared.rootViewBox) {
            lengths_.set_viewport_size((*shared.rootViewBox)[2], (*shared.rootViewBox)[3]);
        } else {
            lengths_.set_viewport_size(kDefaultViewportWidth, kDefaultViewportHeight);
        }
        Count();
    }
    // A child: everything inherited is copied from the parent.
    Node(const Node& parent, xmlNode* element, Role role)
        : shared_(parent.shared_),
          element_(element),
          role_(role),
          rendered_(parent.rendered_),
          ctm_(parent.ctm_),
          stroke_(parent.stroke_),
          fill_(parent.fill_),
          strokeWidth_(parent.strokeWidth_),
          color_(parent.color_),
          lengths_(parent.lengths_) {
        Count();
    }

    bool Failed() const { return !shared_->error.empty(); }
    bool Descends() const { return !Failed() && !hidden_ && rendered_ && role_ == Role::Group; }

    // Records the first error, naming this element and its line.
    void Fail(const std::string& what) const {
        if (Failed()) return;
        std::string where = "<" + Shown(reinterpret_cast<const char*>(element_->name)) + ">";
        const long line = xmlGetLineNo(element_);
        if (line > 0) where += " on line " + std::to_string(line);
        shared_->error = where + ": " + what;
    }

    // ---- Lengths (SVG++'s length policy) -------------------------------------------
    using length_factory_type = const LengthFactory;
    const LengthFactory& length_factory() const { return lengths_; }

    // ---- Viewports ------------------------------------------------------------------
    void set_viewport(double x, double y, double width, double height) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) ||
            !std::isfinite(height)) {
            Fail("the viewport is not finite");
            return;
        }
        viewportWidth_ = width;
        viewportHeight_ = height;
        lengths_.set_viewport_size(width, height);
        // The root's x and y place nothing.
        if (!root_) Apply(Affine{1, 0, 0, 1, x, y});
    }
    void set_viewbox_transform(double tx, double ty, double sx, double sy, bool) {
        Affine m{sx, 0, 0, sy, tx, ty};
        if (root_) {
            // The root's user space keeps its origin on the sheet's: its viewBox gives the
            // scale only. A missing size follows the viewBox: both missing keep its units as
            // px, one given scales it uniformly to that size.
            if (shared_->rootViewBox && !(shared_->rootHasWidth && shared_->rootHasHeight)) {
                const auto& vb = *shared_->rootViewBox;
                sx = 1.0;
                if (shared_->rootHasWidth) sx = viewportWidth_ / vb[2];
                if (shared_->rootHasHeight) sx = viewportHeight_ / vb[3];
                sy = sx;
            }
            m = Affine{sx, 0, 0, sy, 0, 0};
        }
        if (!m.Finite()) {
            Fail("the viewBox is not finite");
            return;
        }
        Apply(m);
    }
    void set_viewbox_size(double width, double height) {
        lengths_.set_viewport_size(width, height);
    }
    void get_reference_viewport_size(double&, double&) {}
    void disable_rendering() { rendered_ = false; }

    // ---- Transforms -----------------------------------------------------------------
    void transform_matrix(const boost::array<double, 6>& m) {
        const Affine t{m[0], m[1], m[2], m[3], m[4], m[5]};
        if (!t.Finite()) {
            Fail("the transform is not finite");
            return;
        }
        Apply(t);
    }

    // ---- Presentation attributes and properties -------------------------------------
    void set(svgpp::tag::attribute::stroke, svgpp::tag::value::none) { stroke_ = {}; }
    void set(svgpp::tag::attribute::stroke, svgpp::tag::value::currentColor) {
        stroke_ = {Paint::CurrentColor};
    }
    void set(svgpp::tag::attribute::stroke, int rgb) { stroke_ = {Paint::Color, FromPacked(rgb)}; }
    template <class Iri>
    void set(svgpp::tag::attribute::stroke, svgpp::tag::iri_fragment, const Iri&) {
        stroke_ = {Paint::Server};
    }
    template <class Iri, class Fallback>
    void set(svgpp::tag::attribute::stroke, svgpp::tag::iri_fragment, const Iri&,
             const Fallback& fallback) {
        stroke_ = ServerWithFallback(fallback);
    }
    void set(svgpp::tag::attribute::fill, svgpp::tag::value::none) { fill_ = {}; }
    void set(svgpp::tag::attribute::fill, svgpp::tag::value::currentColor) {
        fill_ = {Paint::CurrentColor};
    }
    void set(svgpp::tag::attribute::fill, int rgb) { fill_ = {Paint::Color, FromPacked(rgb)}; }
    template <class Iri>
    void set(svgpp::tag::attribute::fill, svgpp::tag::iri_fragment, const Iri&) {
        fill_ = {Paint::Server};
    }
    template <class Iri, class Fallback>
    void set(svgpp::tag::attribute::fill, svgpp::tag::iri_fragment, const Iri&,
             const Fallback& fallback) {
        fill_ = ServerWithFallback(fallback);
    }
    void set(svgpp::tag::attribute::color, int rgb) { color_ = FromPacked(rgb); }
    void set(svgpp::tag::attribute::stroke_width, double width) {
        if (!std::isfinite(width)) {
            Fail("stroke-width is not a finite number");
        } else if (width < 0.0) {
            Fail("stroke-width is negative");
        } else {
            strokeWidth_ = width;
        }
    }
    void set(svgpp::tag::attribute::display, svgpp::tag::value::none) { hidden_ = true; }
    // Everything else: inherit (the parent's value is already here), the other display
    // values, references outside the document, values with ICC colours.
    template <class Tag, class... Values>
    void set(Tag, const Values&...) {}

    template <class Text>
    void set_text(const Text&) {}

    // ---- Path events (absolute coordinates only, no shorthands) ---------------------
    void path_move_to(double x, double y, svgpp::tag::coordinate::absolute) {
        if (!Finite({x, y})) return;
        current_ = start_ = {x, y};
    }
    void path_line_to(double x, double y, svgpp::tag::coordinate::absolute) {
        if (!Finite({x, y})) return;
        AddLine({x, y});
    }
    void path_quadratic_bezier_to(double x1, double y1, double x, double y,
                                  svgpp::tag::coordinate::absolute) {
        if (!Finite({x1, y1, x, y})) return;
        Add({3, {Point(current_), Point({x1, y1}), Point({x, y})}});
        current_ = {x, y};
    }
    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              svgpp::tag::coordinate::absolute) {
        if (!Finite({x1, y1, x2, y2, x, y})) return;
        Add({4, {Point(current_), Point({x1, y1}), Point({x2, y2}), Point({x, y})}});
        current_ = {x, y};
    }
    void path_elliptical_arc_to(double rx, double ry, double rotation, bool largeArc, bool sweep,
                                double x, double y, svgpp::tag::coordinate::absolute) {
        if (!Finite({rx, ry, rotation, x, y})) return;
        AddArc(std::fabs(rx), std::fabs(ry), rotation, largeArc, sweep, {x, y});
    }
    void path_close_subpath() {
        if (Failed()) return;
        AddLine(start_);
    }
    void path_exit() {}

    void on_exit_element();

  private:
    Shared* shared_;
    xmlNode* element_;
    Role role_ = Role::Group;
    bool root_ = false;
    bool rendered_ = true;  // false inside zero-sized viewports
    bool hidden_ = false;   // display:none on this element
    Affine ctm_;            // user units to the root's px
    Paint stroke_;
    Paint fill_{Paint::Color};
    double strokeWidth_ = 1.0;
    RgbColor color_{};
    LengthFactory lengths_;
    double viewportWidth_ = 0.0;
    double viewportHeight_ = 0.0;
    Vector2 current_;
    Vector2 start_;
    std::vector<Piece> pieces_;

    void Count() {
        if (++shared_->elements > kMaxElements) {
            Fail("the document has more than " + std::to_string(kMaxElements) + " elements");
        }
    }
    void Apply(const Affine& m) {
        ctm_ = ctm_.Then(m);
        if (!ctm_.Finite()) Fail("the transform is not finite");
    }
    template <class Fallback>
    Paint ServerWithFallback(const Fallback& fallback) const {
        Paint p{Paint::Server};
        if constexpr (std::is_same_v<Fallback, int>) {
            p.fallback = Paint::Color;
            p.color = FromPacked(fallback);
        } else if constexpr (std::is_same_v<Fallback, svgpp::tag::value::currentColor>) {
            p.fallback = Paint::CurrentColor;
        }
        return p;
    }
    bool Finite(std::initializer_list<double> values) const {
        if (Failed()) return false;
        for (double v : values) {
            if (!std::isfinite(v)) {
                Fail("a coordinate is not a finite number");
                return false;
            }
        }
        return true;
    }
    static Vector3 Point(Vector2 p) { return {1.0, p.x, p.y}; }

    void Add(const Piece& p) {
        if (Failed()) return;
        if (shared_->curves.size() + pieces_.size() >= kMaxCurves) {
            Fail("the document makes more than " + std::to_string(kMaxCurves) + " curves");
            return;
        }
        pieces_.push_back(p);
    }
    void AddLine(Vector2 to) {
        Add({2, {Point(current_), Point(to)}});
        current_ = to;
    }
    void AddArc(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                Vector2 to);
    void Emit(const Piece& piece, const Affine& world, RgbColor color, double width);
    void CountSkippedChildren();
    RgbColor Resolve(const Paint& p) const {
        const Paint::Kind kind = p.kind == Paint::Server ? p.fallback : p.kind;
        if (kind == Paint::Color) return p.color;
        if (kind == Paint::CurrentColor) return color_;
        return RgbColor{};
    }
};

// An elliptical arc in rational quadratic pieces of at most 90 degrees. The arc's own ends
// are kept exactly, so it joins its neighbours without a gap.
void Node::AddArc(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                  Vector2 to) {
    if (to.x == current_.x && to.y == current_.y) return;  // an arc to its start is left out
    if (rx == 0.0 || ry == 0.0) {
        AddLine(to);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    double cx = 0.0, cy = 0.0, theta1 = 0.0, theta2 = 0.0;
    svgpp::arc_endpoint_to_center(current_.x, current_.y, to.x, to.y, rx, ry, phi, largeArc, sweep,
                                  cx, cy, theta1, theta2);
    double sweepAngle = theta2 - theta1;
    if (sweep && sweepAngle < 0.0) sweepAngle += 2.0 * std::numbers::pi;
    if (!sweep && sweepAngle > 0.0) sweepAngle -= 2.0 * std::numbers::pi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(sweepAngle) ||
        !std::isfinite(rx) || !std::isfinite(ry)) {
        Fail("an arc is not finite");
        return;
    }
    // Quarter turns computed as slightly more than they are still make one piece each.
    const int n = std::max(
        1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / (std::numbers::pi / 2) - 1e-9)));
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const auto onEllipse = [&](double ux, double uy) {
        return Vector2(cx + rx * cosPhi * ux - ry * sinPhi * uy,
                       cy + rx * sinPhi * ux + ry * cosPhi * uy);
    };
    const double half = sweepAngle / (2.0 * n);
    const double weight = std::cos(half);
    Vector2 from = current_;
    for (int i = 0; i < n; ++i) {
        const double mid = theta1 + (2 * i + 1) * half;
        const Vector2 end = i + 1 == n ? to
                                       : onEllipse(std::cos(theta1 + 2 * (i + 1) * half),
                                                   std::sin(theta1 + 2 * (i + 1) * half));
        const Vector2 middle = onEllipse(std::cos(mid) / weight, std::sin(mid) / weight);
        Add({3, {Point(from), Vector3(weight, weight * middle.x, weight * middle.y), Point(end)}});
        from = end;
    }
    current_ = to;
}

void Node::Emit(const Piece& piece, const Affine& world, RgbColor color, double width) {
    PointList3 points(piece.count, color, kControlPolygonWidth);
    bool degenerate = true;
    for (int i = 0; i < piece.count; ++i) {
        const Vector3 p = world.Map(piece.points[static_cast<std::size_t>(i)]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            Fail("its transform takes it beyond finite coordinates");
            return;
        }
        points.At(i) = p;
        if (i > 0) {
            const Vector2 a = points.At(0).FromHomogeneous(), b = p.FromHomogeneous();
            if (a.x != b.x || a.y != b.y) degenerate = false;
        }
    }
    if (degenerate) return;
    const int samples = piece.count == 2   ? kLineSamples
                        : piece.count == 3 ? kQuadraticSamples
                                           : kCubicSamples;
    shared_->curves.emplace_back(
        points, CurveSettings{CurveKind::Bezier, samples, Parametrization::Uniform, piece.count,
                              CurveShape::Ordinary, false, color, width});
}

// The drawn elements that do not come in are counted among a shown container's children (a
// child hidden by its own display counts as well): SVG++ need not walk them, which keeps its
// instantiations, and so the build, smaller.
void Node::CountSkippedChildren() {
    Counts& c = shared_->counts;
    for (const xmlNode* child = element_->children; child != nullptr; child = child->next) {
        if (IsSvgElement(child, "text")) ++c.texts;
        if (IsSvgElement(child, "image")) ++c.images;
        if (IsSvgElement(child, "use")) ++c.uses;
        if (IsSvgElement(child, "foreignObject")) ++c.foreignObjects;
    }
}

void Node::on_exit_element() {
    if (Failed() || hidden_ || !rendered_) return;
    if (role_ == Role::Group) {
        CountSkippedChildren();
        return;
    }
    if (pieces_.empty()) return;
    // User units to world cm, y up.
    const Affine world = Affine{kCmPerPx, 0, 0, -kCmPerPx, 0, 0}.Then(ctm_);
    const double scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const double width = strokeWidth_ * scale;
    if (!std::isfinite(width)) {
        Fail("its transform takes its stroke-width beyond finite numbers");
        return;
    }
    const bool stroked = stroke_.kind != Paint::None;
    const bool filled = role_ == Role::Shape && fill_.kind != Paint::None;
    const RgbColor color = stroked ? Resolve(stroke_) : filled ? Resolve(fill_) : RgbColor{};
    const std::size_t before = shared_->curves.size();
    for (const Piece& piece : pieces_) {
        Emit(piece, world, color, width);
        if (Failed()) return;
    }
    pieces_.clear();
    if (shared_->curves.size() == before) return;
    if (filled) ++shared_->counts.fills;
    if (stroke_.kind == Paint::Server) ++shared_->counts.serverStrokes;
}

// ---- The walk ------------------------------------------------------------------------

template <class ElementTag>
class NodeFactory : boost::noncopyable {
  public:
    using type = Node;
    NodeFactory(Node& parent, xmlNode* element) : node_(parent, element, RoleOf<ElementTag>()) {}
    Node& get() { return node_; }
    void on_exit_element() { node_.on_exit_element(); }

  private:
    Node node_;
};

struct ChildContextFactories {
    template <class ParentContext, class ElementTag>
    struct apply {
        using type = NodeFactory<ElementTag>;
    };
};

// Where SVG++ finds something it cannot take: unknown elements and attributes are passed
// over (files carry plenty of them), values that do not parse and negative sizes end the walk.
struct ErrorPolicy {
    using context_type = Node;

    template <class XmlElement, class Name>
    static bool unknown_element(const Node&, const XmlElement&, const Name&) {
        return true;
    }
    template <class XmlAttribute, class Name, class Namespace>
    static bool unknown_attribute(const Node&, const XmlAttribute&, const Name&, Namespace,
                                  svgpp::tag::source::attribute) {
        return true;
    }
    template <class XmlAttribute, class Name>
    static bool unknown_attribute(const Node&, const XmlAttribute&, const Name&,
                                  svgpp::tag::source::css) {
        return true;
    }
    static bool unexpected_attribute(const Node&, svgpp::detail::attribute_id,
                                     svgpp::tag::source::attribute) {
        return true;
    }
    template <class AttributeTag>
    static bool required_attribute_not_found(const Node&, AttributeTag) {
        return true;
    }
    template <class XmlElement>
    static bool unexpected_element(const Node&, const XmlElement&) {
        return true;
    }
    template <class AttributeTag, class Value>
    static bool parse_failed(const Node& node, AttributeTag, const Value& value) {
        node.Fail(std::string(svgpp::attribute_name<char>::get<AttributeTag>()) +
                  " is not valid: \"" + Shown(std::string(boost::begin(value), boost::end(value))) +
                  "\"");
        return false;
    }
    template <class AttributeTag>
    static bool negative_value(const Node& node, AttributeTag) {
        node.Fail(std::string(svgpp::attribute_name<char>::get<AttributeTag>()) + " is negative");
        return false;
    }
};

struct TraversalControl {
    static bool proceed_to_element_content(Node& node) { return node.Descends(); }
    static bool proceed_to_next_child(Node& node) { return !node.Failed(); }
    template <class XmlElement>
    static bool process_child(Node& node, XmlElement&) {
        return !node.Failed();
    }
};

// Style attributes are read; required attributes are not insisted on (a shape without its
// size draws nothing).
struct AttributeTraversal : svgpp::policy::attribute_traversal::default_policy {
    using get_required_attributes_by_element = boost::mpl::always<boost::mpl::empty_sequence>;
};

namespace el = svgpp::tag::element;
namespace at = svgpp::tag::attribute;

// Nothing inside defs, symbol, marker, pattern or clipPath is walked: it is drawn only where
// it is referenced.
using ProcessedElements =
    boost::mpl::set<el::svg, el::g, el::a, el::switch_, el::path, el::rect, el::circle, el::ellipse,
                    el::line, el::polyline, el::polygon>::type;

using ProcessedAttributes = boost::mpl::fold<
    boost::mpl::vector<boost::mpl::pair<el::svg, at::x>, boost::mpl::pair<el::svg, at::y>,
                       boost::mpl::pair<el::svg, at::width>, boost::mpl::pair<el::svg, at::height>,
                       boost::mpl::pair<el::svg, at::viewBox>,
                       boost::mpl::pair<el::svg, at::preserveAspectRatio>, at::transform,
                       at::stroke, at::stroke_width, at::fill, at::color, at::display>,
    svgpp::traits::shapes_attributes_by_element,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using Traversal = svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>, svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::viewport_policy<svgpp::policy::viewport::calculate>,
    svgpp::context_factories<ChildContextFactories>,
    svgpp::length_policy<svgpp::policy::length::forward_to_method<Node>>,
    svgpp::error_policy<ErrorPolicy>, svgpp::attribute_traversal_policy<AttributeTraversal>,
    svgpp::document_traversal_control_policy<TraversalControl>>;

// ---- The document ----------------------------------------------------------------------

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Style sheets apply wherever they are, even in defs or hidden groups: all of them count.
std::size_t CountStyleSheets(const xmlNode* root) {
    std::size_t count = 0;
    const xmlNode* node = root;
    while (node != nullptr) {
        if (IsSvgElement(node, "style")) ++count;
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node != root && node->next == nullptr) node = node->parent;
        node = node == root ? nullptr : node->next;
    }
    return count;
}

// The root's viewBox, read with SVG++'s own viewBox parser; nothing when it is missing or
// does not parse (the walk then reports it).
std::optional<std::array<double, 4>> RootViewBox(xmlNode* root) {
    xmlChar* value = xmlGetNoNsProp(root, reinterpret_cast<const xmlChar*>("viewBox"));
    if (value == nullptr) return std::nullopt;
    const std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    std::array<double, 4> box{};
    auto it = text.begin();
    if (svgpp::detail::parse_viewBox(it, text.end(), box[0], box[1], box[2], box[3]) &&
        it == text.end() && box[2] > 0.0 && box[3] > 0.0 &&
        std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); })) {
        return box;
    }
    return std::nullopt;
}

std::string XmlError(const xmlParserCtxt* ctxt) {
    const xmlError& e = ctxt->lastError;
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
    QuietXmlErrors()
        : generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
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

ImportResult Read(std::span<const std::uint8_t> bytes) {
    if (std::string tooBig = FileSizeLimitError(bytes.size()); !tooBig.empty()) {
        return ImportResult::Refused(std::move(tooBig));
    }
    xmlInitParser();
    const QuietXmlErrors quiet;
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::bad_alloc();
    // No network, no DTD, no entity substitution by the parser (internal entities are
    // expanded where their values are read, within libxml2's bounds on amplification).
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlCtxtReadMemory(ctxt.get(), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (!doc) return ImportResult::Refused(XmlError(ctxt.get()));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) return ImportResult::Refused("it has no root element");
    const std::string rootName = reinterpret_cast<const char*>(root->name);
    if (rootName != "svg")
        return ImportResult::Refused("the root element is <" + Shown(rootName) + ">, not <svg>");
    if (!InSvgNamespace(root))
        return ImportResult::Refused("the root <svg> is not in the SVG namespace");

    Shared shared;
    shared.rootViewBox = RootViewBox(root);
    shared.rootHasWidth = xmlHasNsProp(root, reinterpret_cast<const xmlChar*>("width"), nullptr);
    shared.rootHasHeight = xmlHasNsProp(root, reinterpret_cast<const xmlChar*>("height"), nullptr);
    shared.counts.styleSheets = CountStyleSheets(root);
    Node context(shared, root);
    const bool walked = Traversal::load_document(root, context);
    // SVG++ leaves the root's context to its caller.
    if (walked) context.on_exit_element();
    if (!shared.error.empty()) return ImportResult::Refused(std::move(shared.error));
    if (!walked) return ImportResult::Refused("the SVG document cannot be read");
    ImportResult result;
    result.ok = true;
    result.skipped = SkippedLine(shared.counts);
    result.curves = std::move(shared.curves);
    return result;
}

}  // namespace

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
