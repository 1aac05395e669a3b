#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::novel {

// A mistake at a column of the line being read.
struct LineFault : std::runtime_error {
    int column;
    LineFault(int column_, const std::string& message) : std::runtime_error(message), column(column_) {}
};

// Reads the parts of one script line from left to right. Columns count from 1.
class LineScanner {
public:
    explicit LineScanner(std::string_view line, std::size_t start = 0) : m_line(line), m_pos(start) {}

    void SkipSpaces();
    bool AtEnd();
    char Peek();
    int Column() const { return static_cast<int>(m_pos) + 1; }
    std::size_t Position() const { return m_pos; }
    void Advance(std::size_t count = 1) { m_pos += count; }
    bool StartsWith(std::string_view text);
    // Consumes `text` when it comes next (after spaces).
    bool Accept(std::string_view text);
    // Consumes the whole word when it comes next ("all" does not take the start of "allie").
    bool AcceptWord(std::string_view word);

    // Letters, digits and '_' (empty when none come next).
    std::string ReadWord();
    // A word that must be there; `what` names it in the message.
    std::string ExpectWord(std::string_view what);
    // "text" with \" and \\ inside.
    std::string ReadQuoted();
    // Everything up to the next space.
    std::string ReadRaw();
    // A number: 12, -4, 1.5.
    bool TryReadNumber(double& value, bool& isInt);
    std::string_view Rest();

    [[noreturn]] void Fail(const std::string& message) const { throw LineFault(Column(), message); }
    [[noreturn]] static void FailAt(int column, const std::string& message) { throw LineFault(column, message); }

private:
    std::string_view m_line;
    std::size_t m_pos;
};

} // namespace engine::novel
