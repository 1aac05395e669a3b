#pragma once

#include "engine/novel/CustomCommand.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::novel {

// The game's commands by class name. Register them before scripts load.
class CommandRegistry {
public:
    using Factory = std::function<std::unique_ptr<CustomCommand>()>;

    static CommandRegistry& Instance();

    template <typename T>
    void Register(const std::string& name) {
        Register(name, [] { return std::unique_ptr<CustomCommand>(new T()); });
    }
    // A name of a built-in command, or one that is not a word, is refused (logged).
    void Register(const std::string& name, Factory factory);
    void Unregister(const std::string& name) { m_factories.erase(name); }

    bool Has(const std::string& name) const { return m_factories.count(name) > 0; }
    // Null when the name is unknown.
    std::unique_ptr<CustomCommand> Create(const std::string& name) const;
    std::vector<std::string> Names() const;

    // The commands the language itself has.
    static bool IsBuiltIn(const std::string& name);

private:
    std::map<std::string, Factory> m_factories;
};

} // namespace engine::novel
