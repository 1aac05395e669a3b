#pragma once

#include <string>
#include <vector>

namespace engine {

// One step of an automation script: the command and its arguments, with the line it came from.
struct DriverStep {
    int line = 0;
    std::string source;  // the line as written, for messages
    std::string command;
    std::vector<std::string> args;
};

// Reads a script: one step a line, `#` starts a comment, arguments with spaces in double quotes
// (\" and \\ inside them). Commands and their argument counts are checked while reading.
class DriverScript {
public:
    // False with `error` ("line N: ...") on the first bad line.
    static bool Parse(const std::string& text, std::vector<DriverStep>& steps, std::string& error);
    static bool Load(const std::string& path, std::vector<DriverStep>& steps, std::string& error);
};

} // namespace engine
