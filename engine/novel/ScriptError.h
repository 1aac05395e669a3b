#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine::novel {

// One problem in a script or the cast file: where it is and what is wrong. Lines and columns count from 1.
struct ScriptError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;

    // "EP01003.novel:41:12: unknown expression 'grin' for tilda"
    std::string Text() const;
};

std::string JoinScriptErrors(const std::vector<ScriptError>& errors);

// Thrown when a script or the cast cannot be loaded; what() lists every problem.
class ScriptLoadError : public std::runtime_error {
public:
    explicit ScriptLoadError(std::vector<ScriptError> errors);
    const std::vector<ScriptError>& Errors() const { return m_errors; }

private:
    std::vector<ScriptError> m_errors;
};

} // namespace engine::novel
