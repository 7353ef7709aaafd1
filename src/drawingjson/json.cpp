// The reader runs nlohmann-json's parser with a handler of our own: it builds the document,
// notes where every value starts, refuses duplicate names and deep nesting, and words the
// errors in terms of what was expected where.
#include "drawingjson/json.h"
#include "text/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lom::json {

// Turns JSON text into a tree whose values can be traced back to their place in that text, and
// formats numbers, points and strings for output. Parse gives the text to a Handler, whose events
// grow the tree while a cursor walks over the same tokens in the text. On success the tree and the
// start offsets move into a Document, which answers typed reads and positions; on failure the
// caller gets one message that begins with a line and column. Writer stands apart from this: it
// gathers output and hands it to a stream in chunks.
std::string Position(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    // Both counts start at 1 and a column is a byte, so a two-byte UTF-8 character advances it by
    // two. An offset beyond the text gives the position of its end.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Empties the containers from the innermost outwards, so that each one has no children left when
// it is destroyed. The recursion goes as deep as the nesting, which Handler::Open limits for
// parsed text. Scalars are left as they are.
void Release(Json& value) noexcept {
    if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        while (!items.empty()) {
            Release(items.back());
            items.pop_back();
        }
    } else if (value.is_object()) {
        auto& members = value.get_ref<Json::object_t&>();
        while (!members.empty()) {
            Release(members.back().second);
            members.pop_back();
        }
    }
}

Document::~Document() {
    Release(root_);
}

std::size_t Document::OffsetOf(const Json& value) const {
    if (&value == &root_) return rootOffset_;
    const auto it = offsets_.find(&value);
    return it == offsets_.end() ? 0 : it->second;
}

std::string Document::PositionOf(const Json& value) const {
    return Position(text_, OffsetOf(value));
}

// The unsigned test has to come first, because the library also counts unsigned values as
// integers. Without it 18446744073709551615 would come back as -1; here anything above
// 9223372036854775807 gives nullopt. A number written as 1.0 is a float to the parser and gives
// nullopt too.
std::optional<std::int64_t> Document::Integer(const Json& value) const {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// Accepts integers as well as floats, so 3 and 3.0 read the same. Integers beyond 2^53 may be
// rounded to the nearest double.
std::optional<double> Document::Double(const Json& value) const {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        // The parser reads "-0" as the integer 0; as a double it keeps its sign.
        if (i == 0) {
            const std::size_t at = OffsetOf(value);
            if (at < text_.size() && text_[at] == '-') return -0.0;
        }
        return static_cast<double>(i);
    }
    return std::nullopt;
}

namespace {

// Receives one event per token and must keep pos_ in step with the parser, since the value events
// carry no offsets. Returning false from an event ends the parse. Copying is disabled because the
// open frames point into root_.
class Handler : public nlohmann::json_sax<Json> {
  public:
    explicit Handler(std::string_view text) : text_(text) {}
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
    // After a failed parse this takes down the partly built tree. After Finish root_ has been
    // moved from and there is nothing left to release.
    ~Handler() override { Release(root_); }

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool value) override { return Add(Json(value)); }
    bool number_integer(number_integer_t value) override { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)); }
    bool string(string_t& value) override { return Add(Json(std::move(value))); }
    bool binary(binary_t&) override { return false; }  // JSON text has none

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        const std::size_t at = Consume();
        Frame& f = frames_.back();
        if (!f.names.insert(name).second) {
            return Stop(at, "member " + Quote(name) + " appears twice");
        }
        f.key = std::move(name);
        f.phase = Phase::Key;
        return true;
    }

    // Works out what was due from the innermost frame's phase and the first text after pos_,
    // because the token that failed produced no event and was not consumed. Separators produce no
    // events either, so they are checked here by hand.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // Where the parser stopped reading: the offending byte, or the end of the text.
        const std::size_t stopped = std::min(position > 0 ? position - 1 : 0, text_.size());
        if (ex.id == 406) {  // a number too large for a double
            const std::size_t at = SkipSpace(pos_);
            const std::size_t start = Separator(at) ? SkipSpace(at + 1) : at;
            const std::string path = Path();
            return Stop(start, (path.empty() ? "" : path + ": ") + "expected a finite number");
        }
        std::size_t at = SkipSpace(pos_);
        if (frames_.empty()) {
            if (haveRoot_) return Stop(at, "unexpected text after the end of the document");
            return ValueExpected(at, stopped, ex);
        }
        const Frame& f = frames_.back();
        const bool atEnd = at >= text_.size();
        if (f.object) {
            if (f.phase == Phase::Key) {
                if (atEnd || text_[at] != ':') return Stop(at, "expected ':' after a member name");
                return ValueExpected(SkipSpace(at + 1), stopped, ex);
            }
            if (f.phase == Phase::Value) {
                if (atEnd) return Stop(at, "an object is not closed");
                if (text_[at] != ',') return Stop(at, "expected ',' or '}' in an object");
                // The comma was fine, so the fault lies after it: {"a":1,} is reported at the
                // closing brace, column 8.
                at = SkipSpace(at + 1);
            }
            // A member name is due.
            if (at < text_.size() && text_[at] == '"') return Stop(stopped, LexerProblem(ex));
            return Stop(at, "expected a member name in quotes");
        }
        // In an array that is still empty the phase is Open and no comma is due, so the check goes
        // straight to the missing or broken value.
        if (f.phase == Phase::Value) {
            if (atEnd) return Stop(at, "an array is not closed");
            if (text_[at] != ',') return Stop(at, "expected ',' or ']' in an array");
            at = SkipSpace(at + 1);
        }
        return ValueExpected(at, stopped, ex);
    }

    const std::string& Error() const { return error_; }

    // The parsed document, and where each of its values starts.
    void Finish(Json& root, std::size_t& rootOffset,
                std::unordered_map<const Json*, std::size_t>& offsets) {
        // The move has to come before Index, which records addresses: the root must already be in
        // its final place.
        root = std::move(root_);
        rootOffset = starts_.empty() ? 0 : starts_[0];
        offsets.reserve(starts_.size());
        std::size_t next = 0;
        Index(root, offsets, next);
    }

  private:
    enum class Phase { Open, Key, Value };
    // One open array or object. The phase is Open until something has been read in it, Key between
    // a member name and its value, and Value once a value has been placed; arrays skip Key.
    struct Frame {
        Json* container;
        bool object;
        Phase phase = Phase::Open;
        std::string key;
        std::unordered_set<std::string> names;
    };

    // ---- Following the parser through the text. Events come only for tokens the parser
    // has read and found well formed, so the text between two events is white space and at
    // most one separator.

    std::size_t SkipSpace(std::size_t i) const {
        while (i < text_.size() &&
               (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r')) {
            ++i;
        }
        return i;
    }
    bool Separator(std::size_t i) const {
        return i < text_.size() && (text_[i] == ',' || text_[i] == ':');
    }
    std::size_t TokenEnd(std::size_t i) const {
        if (i >= text_.size()) return i;
        switch (text_[i]) {
            case '"':
                for (++i; i < text_.size() && text_[i] != '"'; ++i) {
                    // Skipping the character after a backslash keeps an escaped quote from ending
                    // the string. The skip can run past the end, hence the min below.
                    if (text_[i] == '\\') ++i;
                }
                return std::min(i + 1, text_.size());
            case 't':
            case 'n':
                return std::min(i + 4, text_.size());
            case 'f':
                return std::min(i + 5, text_.size());
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                return NumberEnd(i);
            default:
                return i + 1;  // a bracket or a brace
        }
    }
    bool Digit(std::size_t i) const {
        return i < text_.size() && text_[i] >= '0' && text_[i] <= '9';
    }
    std::size_t Digits(std::size_t i) const {
        while (Digit(i)) ++i;
        return i;
    }
    // A number ends where the grammar says, not at the next non-digit: "01" is two tokens.
    std::size_t NumberEnd(std::size_t i) const {
        if (i < text_.size() && text_[i] == '-') ++i;
        i = i < text_.size() && text_[i] == '0' ? i + 1 : Digits(i);
        if (i < text_.size() && text_[i] == '.') i = Digits(i + 1);
        if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
            ++i;
            if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
            i = Digits(i);
        }
        return i;
    }
    // The start of the token the latest event is about; moves past it.
    std::size_t Consume() {
        std::size_t at = SkipSpace(pos_);
        if (Separator(at)) at = SkipSpace(at + 1);
        pos_ = TokenEnd(at);
        return at;
    }

    // ---- Building the document.

    bool Add(Json value) {
        // The start is noted before any child can be read, so starts_ lists parents before their
        // children, as Index expects.
        starts_.push_back(Consume());
        Place(std::move(value));
        return true;
    }
    // Stores the value in the innermost open container, or as the root when none is open, and
    // returns its address there so that Open can keep filling it.
    Json* Place(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            haveRoot_ = true;
            return &root_;
        }
        Frame& f = frames_.back();
        f.phase = Phase::Value;
        if (f.object) {
            // Names were checked to be new, so the member goes to the end without a search.
            auto& members = f.container->get_ref<Json::object_t&>();
            // The key is copied, not moved, because Path still needs it while a nested container
            // is being read.
            members.emplace_back(f.key, std::move(value));
            return &members.back().second;
        }
        f.container->push_back(std::move(value));
        return &f.container->back();
    }
    bool Open(Json container) {
        const std::size_t at = Consume();
        // Checked before anything is placed, so a refused container leaves the tree unchanged. The
        // limit also bounds the recursion in Release and Index.
        if (frames_.size() >= static_cast<std::size_t>(kMaxDepth)) {
            return Stop(at, "arrays and objects are nested too deeply");
        }
        starts_.push_back(at);
        const bool object = container.is_object();
        // Pointers to the open containers stay valid: only the innermost one grows.
        Json* placed = Place(std::move(container));
        frames_.push_back(Frame{placed, object, Phase::Open, {}, {}});
        return true;
    }
    bool Close() {
        // The bracket has no start to record, but pos_ must still move past it. The parent's phase
        // is already Value, set when this container was placed.
        Consume();
        frames_.pop_back();
        return true;
    }

    // Walks the tree in the order the values were read and pairs each with the next entry of
    // starts_. This relies on objects keeping their members in insertion order. For
    // {"a":[1,2],"b":3} the starts are 0, 5, 6, 8 and 15: the object, the array, its two numbers
    // and the last 3.
    void Index(const Json& value, std::unordered_map<const Json*, std::size_t>& offsets,
               std::size_t& next) const {
        offsets.emplace(&value, next < starts_.size() ? starts_[next] : 0);
        ++next;
        if (value.is_structured()) {
            for (const Json& child : value) Index(child, offsets, next);
        }
    }

    // ---- Errors.

    bool Stop(std::size_t at, const std::string& problem) {
        // The first problem wins; a later call cannot replace it.
        if (error_.empty()) error_ = Position(text_, at) + ": " + problem;
        return false;
    }
    // The path of the value being read, such as curves[0].color[1].
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            if (f.object) {
                // With no name pending, the path ends at the object itself.
                if (innermost && f.phase != Phase::Key) break;
                path += (path.empty() ? "" : ".") + f.key;
            } else {
                // In the innermost array the value being read is not stored yet, so its index is
                // the size. In an outer array the open child is already stored, so its index is
                // the size less one.
                const std::size_t index = f.container->size() - (innermost ? 0 : 1);
                path += "[" + std::to_string(index) + "]";
            }
        }
        return path;
    }
    // Here at is where a value should begin and stopped is where the parser gave up. They differ
    // when a token starts well and then breaks, as in "trux", and the message then points to the
    // break.
    bool ValueExpected(std::size_t at, std::size_t stopped, const nlohmann::detail::exception& ex) {
        if (at >= text_.size())
            return Stop(at, "unexpected end of the document, a value is missing");
        // Unsigned, so that a byte of 0x80 or more gives valid indexes into the hex digits below.
        const unsigned char c = static_cast<unsigned char>(text_[at]);
        if (std::string_view("{[\"-0123456789tfn").find(static_cast<char>(c)) !=
            std::string_view::npos) {
            return Stop(stopped, LexerProblem(ex));  // a value begins here but goes wrong
        }
        if (c >= 0x20 && c < 0x7f) {
            return Stop(at, std::string("unexpected character '") + static_cast<char>(c) + "'");
        }
        static const char* hex = "0123456789abcdef";
        return Stop(at, std::string("unexpected byte 0x") + hex[c >> 4] + hex[c & 15]);
    }
    // The parser's own account of a malformed token, without its framing.
    static std::string LexerProblem(const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        const std::size_t dash = what.find(" - ");
        if (dash != std::string::npos) what.erase(0, dash + 3);
        const std::size_t read = what.find("; last read");
        if (read != std::string::npos) what.erase(read);
        return what;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Json root_;
    // Tells a document that has not begun from one that is just null, since root_ is null in both
    // cases.
    bool haveRoot_ = false;
    std::vector<Frame> frames_;
    std::vector<std::size_t> starts_;  // where each value starts, in document order
    std::string error_;
};

}  // namespace

ParseResult Parse(std::string_view text) {
    ParseResult result;
    Handler handler(text);
    // The last two arguments demand that nothing but white space follows the document and that
    // comments are refused.
    const bool ok =
        Json::sax_parse(text, &handler, nlohmann::detail::input_format_t::json, true, false);
    if (!ok) {
        result.error = handler.Error();
        // An event that returns false without going through Stop, as binary does, leaves no
        // message, so one is supplied here.
        if (result.error.empty()) result.error = Position(text, text.size()) + ": cannot be read";
        return result;
    }
    result.value.text_ = text;
    handler.Finish(result.value.root_, result.value.rootOffset_, result.value.offsets_);
    result.ok = true;
    return result;
}

std::string FormatDouble(double value) {
    std::string out;
    AppendDouble(out, value);
    return out;
}

// JSON has no notation for infinities or NaN, so they become null, which Document::Double does not
// read back as a number.
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendShortest(out, value);
}

void AppendPoint(std::string& out, Vector2 p) {
    out += '[';
    AppendDouble(out, p.x);
    out += ", ";
    AppendDouble(out, p.y);
    out += ']';
}

std::string Quote(std::string_view text) {
    // Invalid UTF-8 is replaced rather than raising an exception, so a message can quote any
    // bytes. Valid non-ASCII text is kept unescaped.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes once a full chunk has gathered. Below that it just reports the state of the stream, so
// true does not mean the buffered text has been written.
bool Writer::Pass() {
    if (buffer_.size() >= kChunk) return Flush();
    return static_cast<bool>(out_);
}

bool Writer::Flush() {
    if (!buffer_.empty() && out_) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    }
    // Cleared even when the stream has failed, so the buffer does not keep growing; that text is
    // dropped and the result is false.
    buffer_.clear();
    return static_cast<bool>(out_);
}

}  // namespace lom::json
