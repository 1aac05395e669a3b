#pragma once

#include "engine/novel/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::novel {

class LineScanner;
class Variables;

// A condition or a value of a script line, ready to evaluate: literals, variables, arithmetic,
// comparisons and and/or/not.
class Expression {
public:
    enum class Op { Literal, Variable, Not, Negate, And, Or, Add, Subtract, Multiply, Divide, Modulo,
                    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    // Reads an expression from the scanner up to the end of the line; throws LineFault.
    static std::shared_ptr<const Expression> Parse(LineScanner& scanner);

    Value Evaluate(const Variables& variables) const;
    // The variables it reads, for the content checker.
    void CollectVariables(std::vector<std::string>& names) const;

private:
    class Parser;
    Op m_op = Op::Literal;
    Value m_literal;
    std::string m_variable;
    std::shared_ptr<const Expression> m_left, m_right;
};

} // namespace engine::novel
