/*
 * Formats script problems as text, one per line, and carries them in an exception.
 */
#include "engine/novel/ScriptError.h"

namespace engine::novel {

std::string ScriptError::Text() const {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line);
    if (column > 0) text += ":" + std::to_string(column);
    return text + ": " + message;
}

std::string JoinScriptErrors(const std::vector<ScriptError>& errors) {
    std::string text;
    for (const auto& error : errors) {
        if (!text.empty()) text += '\n';
        text += error.Text();
    }
    return text;
}

// The base class is built before m_errors, so the message is joined while the list is still whole,
// and only then is the list moved.
ScriptLoadError::ScriptLoadError(std::vector<ScriptError> errors)
    : std::runtime_error(JoinScriptErrors(errors)), m_errors(std::move(errors)) {}

} // namespace engine::novel
