/*
 * Turns script text into a list of steps and stops at the first bad line. Load reads a whole file
 * and hands it to Parse, which goes line by line: Tokenize splits the line, the table in Commands
 * gives the argument count and the arguments that must be numbers, and two commands have an
 * argument checked further. Parse appends to the caller's vector without clearing it, so after a
 * failure the vector still holds the steps before the bad line.
 */
#include "engine/automation/DriverScript.h"

#include "engine/input/KeyCode.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace engine {

namespace {

// Indices count from the first argument, not from the command word: wait-text has {3, {2}}, so it
// takes three arguments and the third must be a number.
struct CommandShape {
    int arguments;
    std::vector<int> numeric;  // indices of arguments that must be numbers
};

const std::map<std::string, CommandShape>& Commands() {
    static const std::map<std::string, CommandShape> commands{
        {"wait-scene", {2, {1}}},      {"wait", {1, {0}}},          {"wait-active", {2, {1}}},
        {"wait-text", {3, {2}}},       {"click", {1, {}}},          {"click-text", {1, {}}},
        {"tap", {2, {0, 1}}},          {"drag", {5, {0, 1, 2, 3, 4}}}, {"pinch", {5, {0, 1, 2, 3, 4}}},
        {"key", {1, {}}},              {"type", {1, {}}},           {"expect-text", {2, {}}},    {"expect-active", {1, {}}},
        {"expect-inactive", {1, {}}},  {"wait-text-match", {3, {2}}},
        {"expect-clipboard", {1, {}}}, {"screenshot", {1, {}}},     {"dump-tree", {1, {}}}};
    return commands;
}

// strtod stops at the first character it cannot use, so the text is a number only if that stop is
// its end: "1.5" passes, "1.5s" does not. The empty string is refused first because its stop would
// be its end too.
bool IsNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

bool Tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a new token would start, so a # within a word or within quotes is
        // kept: a#b is one token.
        if (c == '#') break;
        std::string token;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash before anything but a quote or another backslash is kept as it is,
                // so "\d+" reaches a regular expression unchanged.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    token += d;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token += line[i++];
        }
        // An empty pair of quotes is pushed too and counts as an argument.
        tokens.push_back(token);
    }
    return true;
}

} // namespace

bool DriverScript::Parse(const std::string& text, std::vector<DriverStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> tokens;
        std::string problem;
        if (!Tokenize(line, tokens, problem)) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        if (tokens.empty()) continue;
        auto it = Commands().find(tokens[0]);
        if (it == Commands().end()) {
            error = "line " + std::to_string(number) + ": unknown step \"" + tokens[0] + "\"";
            return false;
        }
        const CommandShape& shape = it->second;
        std::string where = "line " + std::to_string(number) + ": " + tokens[0];
        if (static_cast<int>(tokens.size()) - 1 != shape.arguments) {
            error = where + " takes " + std::to_string(shape.arguments) + " argument(s), got " + std::to_string(tokens.size() - 1);
            return false;
        }
        for (int index : shape.numeric) {
            if (!IsNumber(tokens[index + 1])) {
                error = where + ": \"" + tokens[index + 1] + "\" is not a number";
                return false;
            }
        }
        if (tokens[0] == "wait-text-match") {
            try {
                // Built only to see whether it throws; the step keeps the pattern as text.
                std::regex check(tokens[2]);
            } catch (const std::regex_error&) {
                error = where + ": \"" + tokens[2] + "\" is not a regular expression";
                return false;
            }
        }
        if (tokens[0] == "key" && KeyCodeFromName(tokens[1]) == KeyCode::None) {
            error = where + ": unknown key \"" + tokens[1] + "\"";
            return false;
        }
        DriverStep step;
        step.line = number;
        step.source = line;
        while (!step.source.empty() && (step.source.back() == '\r' || step.source.back() == ' ')) step.source.pop_back();
        step.command = tokens[0];
        step.args.assign(tokens.begin() + 1, tokens.end());
        steps.push_back(std::move(step));
    }
    return true;
}

bool DriverScript::Load(const std::string& path, std::vector<DriverStep>& steps, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), steps, error);
}

} // namespace engine
