/*
 * Turns the text of a content file into a JSON document or into one LoadError. ReadFile loads the
 * bytes and hands them to Parse, which scans the raw text with FindUnreadable and calls the
 * library parser only when the scan finds nothing. Each failure adds a single entry to the
 * caller's error list, which is never cleared here.
 */
#include "engine/core/ContentJson.h"

#include "engine/core/JsonReader.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {

// Tracks only strings, depth and numbers, not grammar: mismatched brackets pass here and are left
// to the parser.
std::string ContentJson::FindUnreadable(std::string_view text, int maxDepth) {
    int depth = 0, line = 1;
    std::size_t lineStart = 0;
    bool inString = false, escaped = false;
    // Columns count bytes from 1: when a line starts at index 10, index 14 is column 5.
    auto at = [&](std::size_t i) { return " at line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            // An escape covers just the next character, so \" does not end the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels" + at(i);
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) ++end;
            const std::string_view number = text.substr(i, end - i);
            double value = 0;
            if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
                // Too small for a double reads as 0; too large has no value at all.
                const auto exponent = number.find_first_of("eE");
                // 1e-400 has a minus right after the e and passes; 1e400 is reported.
                const bool tooSmall = exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
                if (!tooSmall) return "the number " + std::string(number) + " is out of range" + at(i);
            }
            // The loop's own increment then lands on the first character after the number.
            i = end - 1;
        }
    }
    return {};
}

bool ContentJson::Parse(std::string_view text, const std::string& file, nlohmann::json& out, std::vector<LoadError>& errors) {
    if (std::string problem = FindUnreadable(text, MaxDepth); !problem.empty()) {
        errors.push_back({file, "", "", "", problem});
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        errors.push_back({file, "", "", "", "malformed JSON: " + Json::ErrorMessage(e)});
    } catch (const std::exception& e) {
        errors.push_back({file, "", "", "", std::string("cannot read the JSON: ") + e.what()});
    }
    // A failed parse leaves null in `out`, while a refusal by the scan returns with it untouched.
    out = nullptr;
    return false;
}

bool ContentJson::ReadFile(const std::filesystem::path& path, nlohmann::json& out, std::vector<LoadError>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({path.string(), "", "", "", "cannot open the file"});
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string(), out, errors);
}

} // namespace engine
