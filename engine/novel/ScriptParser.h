#pragma once

#include "engine/novel/Playlist.h"
#include "engine/novel/ScriptError.h"

#include <memory>
#include <string>

namespace engine::novel {

class Cast;
class CommandRegistry;

// Turns the text of a script into a playlist, checking every name against the cast, the script's
// own labels and the registered commands. The whole script or nothing: any problem throws a
// ScriptLoadError listing every faulty line with its column.
class ScriptParser {
public:
    // Limits that keep a damaged file from costing the game its memory or its stack.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr std::size_t kMaxLines = 20000;
    static constexpr std::size_t kMaxLineBytes = 4000;
    static constexpr int kMaxNesting = 32;
    static constexpr std::size_t kMaxErrors = 100;

    ScriptParser(const Cast& cast, const CommandRegistry& commands) : m_cast(cast), m_commands(commands) {}

    // `file` names the script in messages.
    std::shared_ptr<const Playlist> Parse(const std::string& text, const std::string& name, const std::string& file) const;

private:
    const Cast& m_cast;
    const CommandRegistry& m_commands;
};

} // namespace engine::novel
