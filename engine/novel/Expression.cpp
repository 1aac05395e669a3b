/*
 * Turns the rest of a script line into a tree of shared, read-only nodes and computes its value on
 * demand. Parse runs a recursive-descent parser in which each precedence level calls the next
 * tighter one: or, and, not, comparison, sum, product, unary minus, primary. The levels all move
 * the one scanner they were given. Evaluate later walks the finished tree against a set of
 * variables, and CollectVariables walks it without computing anything.
 */
#include "engine/novel/Expression.h"

#include "engine/novel/LineScanner.h"
#include "engine/novel/Variables.h"

#include <cctype>
#include <cmath>

namespace engine::novel {

namespace {
// Deep enough for any sensible condition; a damaged line cannot exhaust the stack.
constexpr int kMaxDepth = 48;
} // namespace

class Expression::Parser {
public:
    explicit Parser(LineScanner& scanner) : m_scanner(scanner) {}

    // The loosest level, and the one a parenthesis starts again from. Chains lean left, and as
    // And() binds tighter, `a or b and c` becomes or(a, and(b, c)).
    std::shared_ptr<const Expression> Or() {
        auto left = And();
        while (AcceptWord("or")) left = Binary(Op::Or, left, And());
        return left;
    }

private:
    using Node = std::shared_ptr<const Expression>;

    // Operators with one operand pass it as left and null as right, so code that walks the tree
    // must allow for a missing right side.
    static Node Binary(Op op, Node left, Node right) {
        auto node = std::make_shared<Expression>();
        node->m_op = op;
        node->m_left = std::move(left);
        node->m_right = std::move(right);
        return node;
    }

    bool AcceptWord(std::string_view word) { return m_scanner.AcceptWord(word); }

    Node And() {
        auto left = Not();
        while (AcceptWord("and")) left = Binary(Op::And, left, Not());
        return left;
    }

    // `not` binds looser than a comparison: `not a == b` negates the result of `a == b`.
    Node Not() {
        if (AcceptWord("not")) {
            Guard guard(*this);
            return Binary(Op::Not, Not(), nullptr);
        }
        return Comparison();
    }

    Node Comparison() {
        auto left = Sum();
        // The first match wins, so the two-character signs come before `<` and `>`; otherwise `a
        // <= 3` would stop at the `=`. One comparison is read at most: `1 < 2 < 3` leaves `< 3`
        // over, which Parse rejects.
        static constexpr std::pair<std::string_view, Op> kOps[] = {
            {"==", Op::Equal}, {"!=", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
            {"<", Op::Less},   {">", Op::Greater}};
        for (auto [text, op] : kOps) {
            if (m_scanner.Accept(text)) return Binary(op, left, Sum());
        }
        return left;
    }

    Node Sum() {
        auto left = Product();
        while (true) {
            // Leaves `+=` unread so that Parse reports it whole; taking the `+` would end in a
            // complaint about the `=` alone.
            if (m_scanner.StartsWith("+=") || m_scanner.StartsWith("-=")) return left;
            if (m_scanner.Accept("+")) left = Binary(Op::Add, left, Product());
            else if (m_scanner.Accept("-")) left = Binary(Op::Subtract, left, Product());
            else return left;
        }
    }

    Node Product() {
        auto left = Unary();
        while (true) {
            if (m_scanner.Accept("*")) left = Binary(Op::Multiply, left, Unary());
            else if (m_scanner.Accept("/")) left = Binary(Op::Divide, left, Unary());
            else if (m_scanner.Accept("%")) left = Binary(Op::Modulo, left, Unary());
            else return left;
        }
    }

    Node Unary() {
        if (m_scanner.Peek() == '-') {
            double number = 0;
            bool isInt = false;
            std::size_t before = m_scanner.Position();
            // A minus directly before digits belongs to the literal, so `-5` is one node. For
            // `-x`, `-(5)` and `- 5` this read fails without using up the minus, and they become
            // Negate.
            if (m_scanner.TryReadNumber(number, isInt)) return Literal(number, isInt, before);
            m_scanner.Advance();
            Guard guard(*this);
            return Binary(Op::Negate, Unary(), nullptr);
        }
        return Primary();
    }

    Node Literal(double number, bool isInt, std::size_t start) {
        auto node = std::make_shared<Expression>();
        if (isInt) {
            // Must come before the cast, which is undefined for a double that does not fit an int.
            // `start` counts from 0 and columns from 1, hence the + 1.
            if (std::abs(number) > 2147483647.0) LineScanner::FailAt(static_cast<int>(start) + 1, "number out of range");
            node->m_literal = Value(static_cast<int>(number));
        } else {
            node->m_literal = Value(number);
        }
        return node;
    }

    Node Primary() {
        Guard guard(*this);
        char c = m_scanner.Peek();
        int column = m_scanner.Column();
        if (c == '(') {
            m_scanner.Advance();
            auto inner = Or();
            if (!m_scanner.Accept(")")) m_scanner.Fail("expected ')'");
            return inner;
        }
        if (c == '"') {
            auto node = std::make_shared<Expression>();
            node->m_literal = Value(m_scanner.ReadQuoted());
            return node;
        }
        double number = 0;
        bool isInt = false;
        std::size_t start = m_scanner.Position();
        // Tried before words because digits are word characters too. `3rd` is refused here, read
        // as a word and then rejected for its first character.
        if (m_scanner.TryReadNumber(number, isInt)) return Literal(number, isInt, start);
        std::string word = m_scanner.ReadWord();
        if (word.empty()) {
            if (c == '\0') LineScanner::FailAt(column, "the condition ends too early");
            LineScanner::FailAt(column, std::string("unexpected '") + c + "'");
        }
        auto node = std::make_shared<Expression>();
        if (word == "true" || word == "false") {
            node->m_literal = Value(word == "true");
        } else if (word == "and" || word == "or" || word == "not") {
            LineScanner::FailAt(column, "'" + word + "' needs a value before it");
        } else if (!std::islower(static_cast<unsigned char>(word[0]))) {
            LineScanner::FailAt(column, "variable names start with a lower-case letter: '" + word + "'");
        } else {
            node->m_op = Op::Variable;
            node->m_variable = word;
        }
        return node;
    }

    // Holds one level for as long as a primary, a `not` or a minus is being read. The innermost
    // value takes a level too: 47 parentheses around `x` reach 48 and pass, one more fails.
    struct Guard {
        Parser& parser;
        explicit Guard(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth) parser.m_scanner.Fail("the condition is nested too deeply");
        }
        ~Guard() { --parser.m_depth; }
    };

    LineScanner& m_scanner;
    int m_depth = 0;
};

std::shared_ptr<const Expression> Expression::Parse(LineScanner& scanner) {
    if (scanner.AtEnd()) scanner.Fail("expected a condition or a value");
    Parser parser(scanner);
    auto expression = parser.Or();
    // Or() returns at the first thing it cannot use, so without this check `a b` would parse as
    // just `a`.
    if (!scanner.AtEnd()) scanner.Fail("unexpected '" + std::string(scanner.Rest()) + "' after the condition");
    return expression;
}

Value Expression::Evaluate(const Variables& variables) const {
    switch (m_op) {
    case Op::Literal: return m_literal;
    case Op::Variable: return variables.Get(m_variable);
    case Op::Not: return Value(!m_left->Evaluate(variables).Truthy());
    // `and` and `or` skip the right side once the left one decides, and give a truth value rather
    // than the operand itself.
    case Op::And: return Value(m_left->Evaluate(variables).Truthy() && m_right->Evaluate(variables).Truthy());
    case Op::Or: return Value(m_left->Evaluate(variables).Truthy() || m_right->Evaluate(variables).Truthy());
    default: break;
    }
    // Taken care of before both operands are evaluated below, since its right side is null.
    if (m_op == Op::Negate) {
        Value v = m_left->Evaluate(variables);
        return v.IsInt() ? Value(-v.AsInt()) : Value(-v.AsNumber());
    }
    Value a = m_left->Evaluate(variables), b = m_right->Evaluate(variables);
    switch (m_op) {
    case Op::Equal: return Value(a == b);
    case Op::NotEqual: return Value(!(a == b));
    case Op::Less: return Value(a.AsNumber() < b.AsNumber());
    case Op::LessEqual: return Value(a.AsNumber() <= b.AsNumber());
    case Op::Greater: return Value(a.AsNumber() > b.AsNumber());
    case Op::GreaterEqual: return Value(a.AsNumber() >= b.AsNumber());
    case Op::Add:
        if (a.IsString() || b.IsString()) return Value(a.ToString() + b.ToString());
        [[fallthrough]];
    case Op::Subtract:
    case Op::Multiply: {
        bool whole = a.IsInt() && b.IsInt();
        double x = a.AsNumber(), y = b.AsNumber();
        double r = m_op == Op::Add ? x + y : m_op == Op::Subtract ? x - y : x * y;
        // The sum is done in double, so ints cannot overflow: 2147483647 + 1 comes back as the
        // number 2147483648, while 3 * 4 stays the int 12.
        if (whole && std::abs(r) <= 2147483647.0) return Value(static_cast<int>(r));
        return Value(r);
    }
    case Op::Divide: {
        double y = b.AsNumber();
        // Two ints can still give a fraction: 7 / 2 is 3.5. Division by zero gives 0 instead of
        // infinity.
        return Value(y == 0 ? 0.0 : a.AsNumber() / y);
    }
    case Op::Modulo: {
        double y = b.AsNumber();
        if (y == 0) return Value(0);
        // fmod keeps the sign of the left side: -7 % 3 is -1.
        double r = std::fmod(a.AsNumber(), y);
        return a.IsInt() && b.IsInt() ? Value(static_cast<int>(r)) : Value(r);
    }
    default: return Value();
    }
}

// Goes left to right through both sides, even one that Evaluate would skip, and keeps repeats: `a
// > 1 and a < b` adds a, a, b.
void Expression::CollectVariables(std::vector<std::string>& names) const {
    if (m_op == Op::Variable) names.push_back(m_variable);
    if (m_left) m_left->CollectVariables(names);
    if (m_right) m_right->CollectVariables(names);
}

} // namespace engine::novel
