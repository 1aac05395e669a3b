#pragma once

#include "backend/server/AuthContext.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace backend {

// One access condition, such as "auth != null" or "auth.uid == $uid".
// Grammar: or := and ('||' and)* ; and := unary ('&&' unary)* ; unary := '!' unary | compare ;
// compare := primary (('=='|'!=') primary)? ; primary := '(' or ')' | true | false | null | 'text'
// | "text" | auth | auth.uid | auth.operator | auth.anonymous | $name.
class RuleExpression {
public:
    struct Node;
    using Variables = std::map<std::string, std::string>;

    // Throws std::invalid_argument with the reason when the text does not parse or uses a `$name`
    // outside `boundVariables`.
    RuleExpression(const std::string& text, const std::set<std::string>& boundVariables);
    ~RuleExpression();
    RuleExpression(RuleExpression&&) noexcept;
    RuleExpression& operator=(RuleExpression&&) noexcept;

    // True only when the condition evaluates to the boolean true.
    bool Holds(const AuthContext* auth, const Variables& variables) const;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace backend
