/*
 * Holds a script's commands and finds positions in them by source line or label.
 */
#include "engine/novel/Playlist.h"

namespace engine::novel {

Playlist::Playlist(std::string name, std::string file, std::vector<Command> commands, std::map<std::string, int> labels)
    : m_name(std::move(name)), m_file(std::move(file)), m_commands(std::move(commands)), m_labels(std::move(labels)) {}

int Playlist::IndexAt(int line, int inlineIndex) const {
    for (int i = 0; i < Count(); ++i) {
        const Command& c = At(i);
        if (c.line > line || (c.line == line && c.inlineIndex >= inlineIndex)) return i;
    }
    return Count();
}

int Playlist::LabelIndex(const std::string& label) const {
    auto it = m_labels.find(label);
    return it == m_labels.end() ? -1 : it->second;
}

} // namespace engine::novel
