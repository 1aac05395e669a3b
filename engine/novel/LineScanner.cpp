/*
 * Reads one script line through a single position that the methods share and move forward. Looking
 * or reading skips spaces and tabs first, and a test that fails leaves the position at the token,
 * so a caller can try one form after another. Malformed input ends in a LineFault that carries a
 * column.
 */
#include "engine/novel/LineScanner.h"

#include <cctype>
#include <charconv>

namespace engine::novel {

namespace {
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
} // namespace

void LineScanner::SkipSpaces() {
    while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
}

bool LineScanner::AtEnd() {
    SkipSpaces();
    return m_pos >= m_line.size();
}

char LineScanner::Peek() {
    SkipSpaces();
    return m_pos < m_line.size() ? m_line[m_pos] : '\0';
}

// At the end of the line substr gives an empty view, but it throws once m_pos is past the end, so
// callers of Advance must stay within the line.
bool LineScanner::StartsWith(std::string_view text) {
    SkipSpaces();
    return m_line.substr(m_pos, text.size()) == text;
}

bool LineScanner::Accept(std::string_view text) {
    if (!StartsWith(text)) return false;
    m_pos += text.size();
    return true;
}

bool LineScanner::AcceptWord(std::string_view word) {
    if (!StartsWith(word)) return false;
    std::size_t after = m_pos + word.size();
    // Keeps `or` from matching the start of `order`, while `or(` still counts.
    if (after < m_line.size() && IsWordChar(m_line[after])) return false;
    m_pos = after;
    return true;
}

std::string LineScanner::ReadWord() {
    SkipSpaces();
    std::size_t start = m_pos;
    while (m_pos < m_line.size() && IsWordChar(m_line[m_pos])) ++m_pos;
    return std::string(m_line.substr(start, m_pos - start));
}

std::string LineScanner::ExpectWord(std::string_view what) {
    SkipSpaces();
    int column = Column();
    std::string word = ReadWord();
    if (word.empty()) FailAt(column, "expected " + std::string(what));
    return word;
}

std::string LineScanner::ReadQuoted() {
    SkipSpaces();
    // Kept so that a missing closing quote is reported at the opening one, not at the end of the
    // line.
    int column = Column();
    if (m_pos >= m_line.size() || m_line[m_pos] != '"') Fail("expected text in double quotes");
    ++m_pos;
    std::string text;
    while (m_pos < m_line.size()) {
        char c = m_line[m_pos++];
        if (c == '"') return text;
        // Only a quote and a backslash can be escaped; in `\n` both characters stay in the text.
        if (c == '\\' && m_pos < m_line.size() && (m_line[m_pos] == '"' || m_line[m_pos] == '\\')) c = m_line[m_pos++];
        text += c;
    }
    FailAt(column, "text in quotes is not closed");
}

std::string LineScanner::ReadRaw() {
    SkipSpaces();
    std::size_t start = m_pos;
    while (m_pos < m_line.size() && m_line[m_pos] != ' ' && m_line[m_pos] != '\t') ++m_pos;
    return std::string(m_line.substr(start, m_pos - start));
}

// Finds the end of the number first and moves past it only on success; after false, isInt may
// still have changed. A dot counts only before a digit, so `12.` reads 12 and leaves the dot.
bool LineScanner::TryReadNumber(double& value, bool& isInt) {
    SkipSpaces();
    std::size_t end = m_pos;
    if (end < m_line.size() && m_line[end] == '-') ++end;
    std::size_t digits = end;
    while (end < m_line.size() && std::isdigit(static_cast<unsigned char>(m_line[end]))) ++end;
    if (end == digits) return false;
    isInt = true;
    if (end + 1 < m_line.size() && m_line[end] == '.' && std::isdigit(static_cast<unsigned char>(m_line[end + 1]))) {
        isInt = false;
        ++end;
        while (end < m_line.size() && std::isdigit(static_cast<unsigned char>(m_line[end]))) ++end;
    }
    if (end < m_line.size() && IsWordChar(m_line[end])) return false;  // "3rd" is a word
    auto [ptr, error] = std::from_chars(m_line.data() + m_pos, m_line.data() + end, value);
    if (error != std::errc{}) Fail("number out of range");
    m_pos = end;
    return true;
}

// The result points into the caller's text and is valid only as long as that text lives.
std::string_view LineScanner::Rest() {
    SkipSpaces();
    return m_line.substr(m_pos);
}

} // namespace engine::novel
