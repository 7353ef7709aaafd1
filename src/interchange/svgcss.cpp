/*
 * Parses style sheets and finds the declarations that apply to an element. Add strips comments,
 * splits the text into selector lists and blocks, and stores each selector it can parse as a rule
 * that refers to its block by index. Matching gathers candidate rules through the maps that Index
 * fills, tests each from its last compound back through the ancestors, and returns declarations
 * with the least specific first. ParseDeclarations reads the body of a block and needs no sheet.
 */
#include "interchange/svgcss.h"

#include <algorithm>

#include "interchange/svgvalues.h"

namespace lom::svg {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 text pass unchanged.
std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

// Bytes from 0x80 up count, which keeps UTF-8 names whole; the cast is needed because plain char
// may be signed. A backslash does not count, so ParseSelector refuses names with escapes.
bool IsNameChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '_' || static_cast<unsigned char>(ch) >= 0x80;
}

// The text without its comments.
std::string WithoutComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("/*", pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        // A space takes the comment's place, so that the names on its two sides do not run
        // together.
        out.push_back(' ');
        const std::size_t close = text.find("*/", open + 2);
        // An unclosed comment swallows the rest of the text.
        if (close == std::string_view::npos) break;
        pos = close + 2;
    }
    return out;
}

// Where the block opened at text[open] ('{') closes, past nested blocks and strings; npos
// when it does not.
std::size_t BlockEnd(std::string_view text, std::size_t open) {
    // The brace at open itself raises this to 1. In "{a{b}c}" it runs 1, 2, 1, 0, and the result
    // is 6.
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char ch = text[i];
        if (quote != 0) {
            // The escaped character is stepped over, so an escaped quote does not end the string.
            if (ch == '\\')
                ++i;
            else if (ch == quote)
                quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '{') {
            ++depth;
        } else if (ch == '}' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Compares whole words between spaces, with case: "ab cd" contains "ab" but not "a".
bool ContainsClass(std::string_view classes, std::string_view name) {
    std::size_t pos = 0;
    while (pos < classes.size()) {
        while (pos < classes.size() && IsSpace(classes[pos])) ++pos;
        std::size_t end = pos;
        while (end < classes.size() && !IsSpace(classes[end])) ++end;
        if (end > pos && classes.substr(pos, end - pos) == name) return true;
        pos = end;
    }
    return false;
}

}  // namespace

// An item without a colon or without a name is dropped, and reading goes on after its semicolon. A
// name given twice yields two declarations, in text order.
std::vector<Declaration> ParseDeclarations(std::string_view text) {
    std::vector<Declaration> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One declaration runs to a ';' outside strings and parentheses (a url() may hold one).
        std::size_t end = pos;
        int parens = 0;
        char quote = 0;
        for (; end < text.size(); ++end) {
            const char ch = text[end];
            if (quote != 0) {
                if (ch == '\\')
                    ++end;
                else if (ch == quote)
                    quote = 0;
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == '(') {
                // Only an open parenthesis can be closed, so a stray ')' does not push the count
                // below zero and hide the semicolons that follow.
                ++parens;
            } else if (ch == ')' && parens > 0) {
                --parens;
            } else if (ch == ';' && parens == 0) {
                break;
            }
        }
        // A backslash as the last character inside a string moves end one past the text, hence the
        // min.
        const std::string_view item = text.substr(pos, std::min(end, text.size()) - pos);
        pos = end + 1;
        // The first colon splits, so a value may hold further colons, as an address in url() does.
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trimmed(item.substr(0, colon));
        std::string_view value = Trimmed(item.substr(colon + 1));
        if (name.empty()) continue;
        // Only the name is lowered; the value keeps its case.
        Declaration d{Lowered(name), {}, false};
        // "red ! Important" gives the value "red" and the flag. After any other word the '!' stays
        // part of the value.
        if (const std::size_t bang = value.rfind('!'); bang != std::string_view::npos) {
            if (Lowered(Trimmed(value.substr(bang + 1))) == "important") {
                d.important = true;
                value = Trimmed(value.substr(0, bang));
            }
        }
        d.value = std::string(value);
        out.push_back(std::move(d));
    }
    return out;
}

// Can be called repeatedly: rules are appended, so at equal specificity those of a later sheet
// come later in what Matching returns.
void StyleSheet::Add(std::string_view sheet) {
    const std::string text = WithoutComments(sheet);
    const std::string_view s = text;
    std::size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && IsSpace(s[pos])) ++pos;
        // Only the marks are skipped; the text between them is read as rules.
        if (s.compare(pos, 4, "<!--") == 0) {
            pos += 4;
            continue;
        }
        if (s.compare(pos, 3, "-->") == 0) {
            pos += 3;
            continue;
        }
        if (pos >= s.size()) break;
        const std::size_t open = s.find('{', pos);
        if (s[pos] == '@') {
            // An at-rule: to its ';' or past its block, whichever comes first.
            const std::size_t semi = s.find(';', pos);
            if (semi != std::string_view::npos && (open == std::string_view::npos || semi < open)) {
                pos = semi + 1;
                continue;
            }
            if (open == std::string_view::npos) break;
            // Nested blocks are passed over, so an @media block goes as a whole and the rules
            // inside it are not stored.
            const std::size_t close = BlockEnd(s, open);
            if (close == std::string_view::npos) break;
            pos = close + 1;
            continue;
        }
        if (open == std::string_view::npos) break;
        const std::size_t close = BlockEnd(s, open);
        const std::string_view selectors = s.substr(pos, open - pos);
        // A block that never closes runs to the end of the sheet.
        const std::string_view body =
            s.substr(open + 1, (close == std::string_view::npos ? s.size() : close) - open - 1);
        pos = close == std::string_view::npos ? s.size() : close + 1;
        // Stored once for the whole selector list: "a, b" gives two rules with the same block
        // index.
        blocks_.push_back(ParseDeclarations(body));
        const std::size_t block = blocks_.size() - 1;
        std::size_t from = 0;
        // The bound includes the size itself, so an empty selector after a trailing comma is still
        // seen and counted as unsupported.
        while (from <= selectors.size()) {
            std::size_t comma = selectors.find(',', from);
            if (comma == std::string_view::npos) comma = selectors.size();
            Rule rule;
            rule.block = block;
            rule.order = rules_.size();
            if (ParseSelector(Trimmed(selectors.substr(from, comma - from)), rule)) {
                rules_.push_back(std::move(rule));
                Index(rules_.size() - 1);
            } else {
                ++unsupported_;
            }
            from = comma + 1;
        }
    }
}

// Reads compounds from left to right, with one combinator between neighbours, so on success there
// is one combinator fewer than compounds. On false the rule may be half filled and must be thrown
// away, as Add does.
bool StyleSheet::ParseSelector(std::string_view s, Rule& rule) const {
    if (s.empty()) return false;
    std::size_t pos = 0;
    long ids = 0, classes = 0, types = 0;
    while (pos < s.size()) {
        Compound c;
        bool any = false;
        if (s[pos] == '*') {
            ++pos;
            any = true;
        } else if (IsNameChar(s[pos])) {
            const std::size_t start = pos;
            while (pos < s.size() && IsNameChar(s[pos])) ++pos;
            c.type = std::string(s.substr(start, pos - start));
            ++types;
            any = true;
        }
        while (pos < s.size() && (s[pos] == '.' || s[pos] == '#')) {
            const char kind = s[pos++];
            const std::size_t start = pos;
            while (pos < s.size() && IsNameChar(s[pos])) ++pos;
            if (pos == start) return false;
            const std::string name(s.substr(start, pos - start));
            if (kind == '.') {
                c.classes.push_back(name);
                ++classes;
            } else {
                // No element has two different ids, so such a compound could not match anything.
                if (!c.id.empty() && c.id != name) return false;
                c.id = name;
                ++ids;
            }
            any = true;
        }
        if (!any) return false;
        rule.compounds.push_back(std::move(c));
        // A combinator, or the end.
        bool space = false;
        while (pos < s.size() && IsSpace(s[pos])) ++pos, space = true;
        if (pos >= s.size()) break;
        if (s[pos] == '>') {
            ++pos;
            while (pos < s.size() && IsSpace(s[pos])) ++pos;
            rule.combinators.push_back('>');
        } else if (space &&
                   (s[pos] == '*' || s[pos] == '.' || s[pos] == '#' || IsNameChar(s[pos]))) {
            rule.combinators.push_back(' ');
        } else {
            return false;  // attributes, pseudo-classes, sibling combinators
        }
        // Refuses a selector that ends in a combinator, such as "g >".
        if (pos >= s.size()) return false;
    }
    // Packs the three counts into one number that compares ids first, then classes, then types, as
    // long as the lower counts stay below 1000. "g.a > path" has one class and two types: 1002.
    rule.specificity = ids * 1000000 + classes * 1000 + types;
    return !rule.compounds.empty();
}

// Files the rule under one key of its last compound, the one the element itself must match: the
// id, else the first class, else the type. "g .a.b" goes under class a. An element that lacks the
// key cannot match, so Matching need not look at the rule.
void StyleSheet::Index(std::size_t index) {
    const Compound& last = rules_[index].compounds.back();
    if (!last.id.empty()) {
        byId_[last.id].push_back(index);
    } else if (!last.classes.empty()) {
        byClass_[last.classes.front()].push_back(index);
    } else if (!last.type.empty()) {
        byType_[last.type].push_back(index);
    } else {
        universal_.push_back(index);
    }
}

bool StyleSheet::Matches(const Compound& c, const StyledElement& e) {
    if (!c.type.empty() && c.type != e.name) return false;
    if (!c.id.empty() && c.id != e.id) return false;
    for (const std::string& name : c.classes) {
        if (!ContainsClass(e.classes, name)) return false;
    }
    return true;
}

// Tests compounds 0 to k with compound k on e itself; combinators[k - 1] stands between compounds
// k - 1 and k.
bool StyleSheet::Matches(const Rule& rule, std::size_t k, const StyledElement& e) const {
    if (!Matches(rule.compounds[k], e)) return false;
    if (k == 0) return true;
    if (rule.combinators[k - 1] == '>')
        return e.parent != nullptr && Matches(rule, k - 1, *e.parent);
    // Each ancestor is tried, not just the nearest that fits: for "a > b c" the nearest b may have
    // another parent while a b further up sits in an a.
    for (const StyledElement* at = e.parent; at != nullptr; at = at->parent) {
        if (Matches(rule, k - 1, *at)) return true;
    }
    return false;
}

// Whoever applies the result in order lets the stronger rule overwrite the weaker. The important
// flag does not affect the order, so the caller has to weigh it. The pointers lead into blocks_
// and must not outlive this object.
std::vector<const Declaration*> StyleSheet::Matching(const StyledElement& e) const {
    std::vector<std::size_t> candidates;
    const auto take = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& map,
                          std::string_view key) {
        if (key.empty() || map.empty()) return;
        const auto it = map.find(std::string(key));
        if (it != map.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    take(byId_, e.id);
    take(byType_, e.name);
    if (!byClass_.empty()) {
        std::size_t pos = 0;
        while (pos < e.classes.size()) {
            while (pos < e.classes.size() && IsSpace(e.classes[pos])) ++pos;
            std::size_t end = pos;
            while (end < e.classes.size() && !IsSpace(e.classes[end])) ++end;
            if (end > pos) take(byClass_, e.classes.substr(pos, end - pos));
            pos = end;
        }
    }
    candidates.insert(candidates.end(), universal_.begin(), universal_.end());
    // Indexes grow in the order rules were added, so sorting restores sheet order across the maps.
    // A class written twice on the element brings the same rules twice, which unique then removes.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<const Rule*> matched;
    for (std::size_t i : candidates) {
        if (Matches(rules_[i], rules_[i].compounds.size() - 1, e)) matched.push_back(&rules_[i]);
    }
    // Must be stable: rules of equal specificity keep the sheet order set above.
    std::stable_sort(matched.begin(), matched.end(),
                     [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
    std::vector<const Declaration*> out;
    for (const Rule* r : matched) {
        for (const Declaration& d : blocks_[r->block]) out.push_back(&d);
    }
    return out;
}

}  // namespace lom::svg
