// Style sheets as the SVG import applies them: a small CSS reader of our own (no style
// library in Debian fits: the ones kept there are for browsers or for CSS level 1 alone).
//
// Rules with type, class, id and universal selectors, combined by descendant (space) and
// child (>) combinators, in selector lists; declarations with !important. Rules with other
// selectors (attributes, pseudo-classes, siblings) are counted and left out; at-rules
// (@media, @font-face, @import, ...) are passed over. Comments and the XML comment marks
// around a sheet are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lom::svg {

struct Declaration {
    std::string property;  // lower case
    std::string value;     // trimmed, without !important
    bool important = false;
};

// The declarations of a style attribute or a rule's block, in order.
std::vector<Declaration> ParseDeclarations(std::string_view text);

// What a selector sees of an element: its name, id, class attribute and parent.
struct StyledElement {
    std::string_view name;
    std::string_view id;
    std::string_view classes;  // the class attribute: names by white space
    const StyledElement* parent = nullptr;
};

class StyleSheet {
  public:
    // Adds the rules of one sheet, after those added before.
    void Add(std::string_view text);
    // Rules left out because a selector is not one of those above.
    std::size_t Unsupported() const { return unsupported_; }
    bool Empty() const { return rules_.empty(); }

    // The declarations that apply to `element` in cascade order: those of less specific
    // selectors first, then by their order in the sheets (!important is left to the caller).
    std::vector<const Declaration*> Matching(const StyledElement& element) const;

  private:
    struct Compound {
        std::string type;  // empty: any
        std::string id;
        std::vector<std::string> classes;
    };
    struct Rule {
        std::vector<Compound> compounds;  // left to right
        std::vector<char> combinators;    // ' ' or '>' between compounds
        long specificity = 0;
        std::size_t order = 0;
        std::size_t block = 0;  // into blocks_
    };
    bool ParseSelector(std::string_view text, Rule& rule) const;
    static bool Matches(const Compound& c, const StyledElement& e);
    // Compounds 0 to k of the rule, the k-th matching e.
    bool Matches(const Rule& rule, std::size_t k, const StyledElement& e) const;
    void Index(std::size_t rule);

    std::vector<Rule> rules_;
    std::vector<std::vector<Declaration>> blocks_;
    // Rules by what their last compound needs: an id, a class, a type, or nothing.
    std::unordered_map<std::string, std::vector<std::size_t>> byId_, byClass_, byType_;
    std::vector<std::size_t> universal_;
    std::size_t unsupported_ = 0;
};

}  // namespace lom::svg
