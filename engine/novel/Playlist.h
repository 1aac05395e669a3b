#pragma once

#include "engine/novel/Command.h"

#include <map>
#include <string>
#include <vector>

namespace engine::novel {

// A loaded script: its commands in order, ready to play.
class Playlist {
public:
    Playlist(std::string name, std::string file, std::vector<Command> commands, std::map<std::string, int> labels);

    const std::string& Name() const { return m_name; }
    const std::string& File() const { return m_file; }
    const std::vector<Command>& Commands() const { return m_commands; }
    int Count() const { return static_cast<int>(m_commands.size()); }
    const Command& At(int index) const { return m_commands[static_cast<std::size_t>(index)]; }

    // The first command on or after that line (from 0) and inline index; Count() when none is.
    int IndexAt(int line, int inlineIndex = 0) const;
    // -1 when the script has no such label.
    int LabelIndex(const std::string& label) const;
    const std::map<std::string, int>& Labels() const { return m_labels; }

private:
    std::string m_name;
    std::string m_file;
    std::vector<Command> m_commands;
    std::map<std::string, int> m_labels;
};

} // namespace engine::novel
