/*
 * Keeps a factory per command name, so that each Create builds a new instance. Register guards the
 * names, so a game command cannot shadow one of the language's own. The map has no lock, so
 * registration must not overlap with lookups on other threads.
 */
#include "engine/novel/CommandRegistry.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine::novel {

namespace {
constexpr std::array<const char*, 22> kBuiltIns = {
    "bg",   "show", "hide", "move", "hop",  "shake", "title", "box",    "music", "ambience", "sound", "wait",
    "label", "goto", "choice", "set", "if", "elseif", "else", "endif", "stop", "end"};
} // namespace

CommandRegistry& CommandRegistry::Instance() {
    static CommandRegistry registry;
    return registry;
}

bool CommandRegistry::IsBuiltIn(const std::string& name) {
    // Compares the text, not the pointers, because name is a std::string.
    return std::find(kBuiltIns.begin(), kBuiltIns.end(), name) != kBuiltIns.end();
}

void CommandRegistry::Register(const std::string& name, Factory factory) {
    // Case counts: "shake" is refused as built-in, while "Shake" is accepted.
    bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!word || IsBuiltIn(name)) {
        Log::Error("novel command '{}' not registered: the name must be a word that is not a built-in command", name);
        return;
    }
    // Registering a name again replaces its factory; instances already created are unaffected.
    m_factories[name] = std::move(factory);
}

std::unique_ptr<CustomCommand> CommandRegistry::Create(const std::string& name) const {
    auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second();
}

std::vector<std::string> CommandRegistry::Names() const {
    std::vector<std::string> names;
    // The map keeps the names sorted.
    for (const auto& [name, factory] : m_factories) names.push_back(name);
    return names;
}

} // namespace engine::novel
