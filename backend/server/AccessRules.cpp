/*
 * Compiles a JSON rules document into a tree of path keys and answers access questions by walking
 * it. Fill builds the nodes recursively, handing each condition the `$` names bound above it.
 * Allows follows the request path key by key, binds `$` names to the keys they meet and stops at
 * the first condition that holds. A grant therefore covers everything below it, and no deeper rule
 * can take it back.
 */
#include "backend/server/AccessRules.h"

#include "backend/store/TreePath.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace backend {

// One path level; a condition left unset grants nothing.
struct AccessRules::Node {
    std::optional<RuleExpression> read, write, push;
    std::map<std::string, Node> literals;
    std::string variable;  // the `$name` child's name, when there is one
    std::unique_ptr<Node> wildcard;

    const std::optional<RuleExpression>& Condition(Access access) const {
        return access == Access::Read ? read : access == Access::Write ? write : push;
    }
};

void AccessRules::Fill(Node& node, const nlohmann::json& json, const std::string& where,
                       const std::set<std::string>& bound) {
    for (const auto& [key, value] : json.items()) {
        std::string at = where.empty() ? key : where + "/" + key;
        if (key == ".read" || key == ".write" || key == ".push") {
            if (!value.is_boolean() && !value.is_string()) throw std::invalid_argument(at + " must be a string or boolean");
            // Booleans become the text "true" or "false", so both forms go through the same
            // expression parser.
            std::string text = value.is_string() ? value.get<std::string>() : (value.get<bool>() ? "true" : "false");
            auto& slot = key == ".read" ? node.read : key == ".write" ? node.write : node.push;
            slot.emplace(text, bound);
        } else if (!value.is_object()) {
            throw std::invalid_argument(at + " must be an object");
        } else if (key[0] == '$') {
            if (node.wildcard) throw std::invalid_argument(at + ": only one $ key per level");
            node.variable = key.substr(1);
            if (node.variable.empty()) throw std::invalid_argument(at + ": $ needs a name");
            node.wildcard = std::make_unique<Node>();
            // A copy, so that the name is known only below this `$` key and not in sibling
            // branches.
            auto inner = bound;
            inner.insert(node.variable);
            Fill(*node.wildcard, value, at, inner);
        } else {
            Fill(node.literals[key], value, at, bound);
        }
    }
}

AccessRules::AccessRules() : m_root(std::make_unique<Node>()) {}

AccessRules::AccessRules(const nlohmann::json& document) : m_root(std::make_unique<Node>()) {
    if (!document.is_object() || !document.contains("rules") || !document["rules"].is_object()) {
        throw std::invalid_argument("the rules document must be an object with an object \"rules\"");
    }
    Fill(*m_root, document["rules"], "", {});
}

AccessRules AccessRules::FromFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read the rules file " + file);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument("the rules file " + file + " is not JSON: " + error.what());
    }
    // Puts the file name in front of whatever the constructor throws, since its messages name only
    // the place within the document.
    try {
        return AccessRules(document);
    } catch (const std::exception& error) {
        throw std::invalid_argument("the rules file " + file + ": " + error.what());
    }
}

// Defaulted here because destroying a unique_ptr to Node needs the complete type, which the header
// only declares.
AccessRules::~AccessRules() = default;
AccessRules::AccessRules(AccessRules&&) noexcept = default;
AccessRules& AccessRules::operator=(AccessRules&&) noexcept = default;

bool AccessRules::Allows(Access access, const std::string& path, const AuthContext* auth) const {
    if (auth && auth->isOperator) return true;
    RuleExpression::Variables variables;
    const Node* node = m_root.get();
    // Captures `variables` by reference, so each call sees the bindings made down to that level.
    auto grants = [&](const Node& at) {
        const auto& condition = at.Condition(access);
        if (condition && condition->Holds(auth, variables)) return true;
        // Write rights include pushing.
        return access == Access::Push && at.write && at.write->Holds(auth, variables);
    };
    if (grants(*node)) return true;
    for (const auto& key : TreePath::Split(path)) {
        // A literal key wins over the `$` key and there is no backtracking. With rules for
        // `rooms/lobby` and `rooms/$id`, the path `rooms/lobby/x` is checked only against the
        // `lobby` branch, even if `$id` would have granted it.
        auto literal = node->literals.find(key);
        if (literal != node->literals.end()) {
            node = &literal->second;
        } else if (node->wildcard) {
            variables[node->variable] = key;
            node = node->wildcard.get();
        } else {
            // The path goes deeper than the rules here, and the conditions above have already been
            // tried without success.
            return false;
        }
        if (grants(*node)) return true;
    }
    return false;
}

} // namespace backend
