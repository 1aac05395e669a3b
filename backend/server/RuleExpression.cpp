/*
 * Parses one access condition into a tree of nodes and evaluates that tree against a caller and
 * the values bound to a path. The recursive-descent parser runs once, in the constructor, and
 * throws on text it cannot use, so a constructed object holds a complete tree. Evaluation leaves
 * the tree unchanged and passes JSON values upwards, where a null or a text never counts as true.
 */
#include "backend/server/RuleExpression.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace backend {

// One struct serves every kind: Literal uses `literal`, AuthField and Variable use `name`, Not
// uses `left` alone, and the binary kinds use both children.
struct RuleExpression::Node {
    enum class Kind { Literal, Auth, AuthField, Variable, Not, And, Or, Equal, NotEqual } kind;
    nlohmann::json literal;
    std::string name;
    std::unique_ptr<Node> left, right;

    // What is absent becomes JSON null instead of an error. Without a caller, `auth.uid == 'a'` is
    // therefore false but `auth.uid != 'a'` is true, so a rule that needs a signed-in caller must
    // also say `auth != null`.
    nlohmann::json Evaluate(const AuthContext* auth, const Variables& variables) const {
        switch (kind) {
        case Kind::Literal: return literal;
        case Kind::Auth: return auth ? nlohmann::json(true) : nlohmann::json();
        case Kind::AuthField:
            if (!auth) return nullptr;
            if (name == "uid") return auth->uid;
            if (name == "operator") return auth->isOperator;
            // The parser admits only uid, operator and anonymous, so anonymous is what remains
            // here.
            return auth->isAnonymous;
        case Kind::Variable: {
            auto found = variables.find(name);
            return found == variables.end() ? nlohmann::json() : nlohmann::json(found->second);
        }
        // Only the boolean false is turned into true. `!auth` is false even without a caller,
        // because null is not false; `auth == null` is the test for that.
        case Kind::Not: return left->Evaluate(auth, variables) == false;
        case Kind::And: return left->Evaluate(auth, variables) == true && right->Evaluate(auth, variables) == true;
        case Kind::Or: return left->Evaluate(auth, variables) == true || right->Evaluate(auth, variables) == true;
        // The JSON types must match as well: the text 'true' does not equal the literal true.
        case Kind::Equal: return left->Evaluate(auth, variables) == right->Evaluate(auth, variables);
        case Kind::NotEqual: return left->Evaluate(auth, variables) != right->Evaluate(auth, variables);
        }
        return nullptr;
    }
};

namespace {

using Node = RuleExpression::Node;

// Each precedence level has its own method that calls the next tighter one. The text and the set
// are held by reference and must outlive the parser.
class Parser {
public:
    Parser(const std::string& text, const std::set<std::string>& bound) : m_text(text), m_bound(bound) {}

    // Text left over after a complete expression is an error: `true true` fails at offset 5.
    std::unique_ptr<Node> ParseAll() {
        auto root = ParseOr();
        SkipSpace();
        if (m_pos != m_text.size()) Fail("unexpected '" + m_text.substr(m_pos, 1) + "'");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw std::invalid_argument("rule \"" + m_text + "\": " + why + " at offset " + std::to_string(m_pos));
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }

    // Skips white space even when the token does not match, but consumes nothing else then, so
    // callers can try one token after another.
    bool Take(const std::string& token) {
        SkipSpace();
        if (m_text.compare(m_pos, token.size(), token) != 0) return false;
        m_pos += token.size();
        return true;
    }

    // Does not skip space and returns empty text when no name character follows, which the callers
    // have to handle.
    std::string Identifier() {
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    static std::unique_ptr<Node> Make(Node::Kind kind, std::unique_ptr<Node> left = {}, std::unique_ptr<Node> right = {}) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Operands come from ParseAnd, so && binds tighter: `true || false && false` becomes Or(true,
    // And(false, false)) and is true.
    std::unique_ptr<Node> ParseOr() {
        auto left = ParseAnd();
        while (Take("||")) left = Make(Node::Kind::Or, std::move(left), ParseAnd());
        return left;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto left = ParseUnary();
        while (Take("&&")) left = Make(Node::Kind::And, std::move(left), ParseUnary());
        return left;
    }

    std::unique_ptr<Node> ParseUnary() {
        SkipSpace();
        // A `!` covers the whole comparison after it: `!$a == $b` means `!($a == $b)`. A leading
        // `!=` is left for ParsePrimary to reject.
        if (m_pos < m_text.size() && m_text[m_pos] == '!' && m_text.compare(m_pos, 2, "!=") != 0) {
            ++m_pos;
            return Make(Node::Kind::Not, ParseUnary());
        }
        auto left = ParsePrimary();
        if (Take("==")) return Make(Node::Kind::Equal, std::move(left), ParsePrimary());
        if (Take("!=")) return Make(Node::Kind::NotEqual, std::move(left), ParsePrimary());
        return left;
    }

    std::unique_ptr<Node> ParsePrimary() {
        SkipSpace();
        if (m_pos >= m_text.size()) Fail("unexpected end");
        char c = m_text[m_pos];
        if (c == '(') {
            ++m_pos;
            auto inner = ParseOr();
            if (!Take(")")) Fail("missing ')'");
            return inner;
        }
        if (c == '\'' || c == '"') {
            // There are no escapes: the text ends at the next quote of the same kind, so an
            // apostrophe needs double quotes around it.
            std::size_t end = m_text.find(c, m_pos + 1);
            if (end == std::string::npos) Fail("unterminated text");
            auto node = Make(Node::Kind::Literal);
            node->literal = m_text.substr(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return node;
        }
        if (c == '$') {
            ++m_pos;
            auto node = Make(Node::Kind::Variable);
            node->name = Identifier();
            // Checked while parsing, so a misspelt variable fails here instead of quietly
            // evaluating to null later.
            if (!m_bound.count(node->name)) Fail("$" + node->name + " is not a variable of this path");
            return node;
        }
        std::string word = Identifier();
        if (word == "true" || word == "false" || word == "null") {
            auto node = Make(Node::Kind::Literal);
            node->literal = word == "null" ? nlohmann::json() : nlohmann::json(word == "true");
            return node;
        }
        if (word == "auth") {
            if (m_pos < m_text.size() && m_text[m_pos] == '.') {
                ++m_pos;
                auto node = Make(Node::Kind::AuthField);
                node->name = Identifier();
                if (node->name != "uid" && node->name != "operator" && node->name != "anonymous") {
                    Fail("unknown field auth." + node->name);
                }
                return node;
            }
            return Make(Node::Kind::Auth);
        }
        Fail(word.empty() ? "unexpected '" + std::string(1, c) + "'" : "unknown word '" + word + "'");
    }

    const std::string& m_text;
    const std::set<std::string>& m_bound;
    std::size_t m_pos = 0;
};

} // namespace

RuleExpression::RuleExpression(const std::string& text, const std::set<std::string>& boundVariables)
    : m_root(Parser(text, boundVariables).ParseAll()) {}

// The destructor and moves are defined here because unique_ptr needs the full Node to delete it,
// and the header only declares that type.
RuleExpression::~RuleExpression() = default;
RuleExpression::RuleExpression(RuleExpression&&) noexcept = default;
RuleExpression& RuleExpression::operator=(RuleExpression&&) noexcept = default;

bool RuleExpression::Holds(const AuthContext* auth, const Variables& variables) const {
    return m_root->Evaluate(auth, variables) == true;
}

} // namespace backend
