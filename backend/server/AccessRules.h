#pragma once

#include "backend/server/AuthContext.h"
#include "backend/server/RuleExpression.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace backend {

// Read, write and push conditions per path pattern. A request is allowed when a condition of its
// kind holds at its path or above it; operators are always allowed; nothing else is.
class AccessRules {
public:
    enum class Access { Read, Write, Push };

    AccessRules();  // no rules: operators only
    // `document` is {"rules": {...}}; throws std::invalid_argument naming the faulty rule.
    explicit AccessRules(const nlohmann::json& document);
    static AccessRules FromFile(const std::string& file);
    ~AccessRules();
    AccessRules(AccessRules&&) noexcept;
    AccessRules& operator=(AccessRules&&) noexcept;

    bool Allows(Access access, const std::string& path, const AuthContext* auth) const;

private:
    struct Node;
    static void Fill(Node& node, const nlohmann::json& json, const std::string& where,
                     const std::set<std::string>& bound);

    std::unique_ptr<Node> m_root;
};

} // namespace backend
