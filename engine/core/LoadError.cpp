/*
 * Formats load problems as text, one line per problem, leaving out the location parts that are
 * empty.
 */
#include "engine/core/LoadError.h"

namespace engine {

std::string LoadError::Text() const {
    std::string text = file.empty() ? std::string("<no file>") : file;
    std::string where;
    auto add = [&](const char* what, const std::string& value) {
        if (value.empty()) return;
        where += where.empty() ? " " : ", ";
        where += std::string(what) + " '" + value + "'";
    };
    add("object", objectPath);
    add("component", component);
    add("field", field);
    // With no location the result is "a.json: message"; with a field it is "a.json: field 'speed':
    // message".
    return text + ":" + where + (where.empty() ? " " : ": ") + message;
}

std::string JoinErrors(const std::vector<LoadError>& errors) {
    std::string text;
    for (const auto& error : errors) {
        if (!text.empty()) text += '\n';
        text += error.Text();
    }
    return text;
}

} // namespace engine
