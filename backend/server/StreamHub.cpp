/*
 * Keeps two indexes of the same shared streams under one mutex; Add and Remove change both
 * together. Lookups hand out shared pointers, so a stream that was found stays alive after the
 * lock is released, even once it is removed here.
 */
#include "backend/server/StreamHub.h"

#include "backend/store/TreePath.h"

namespace backend {

void StreamHub::Add(const std::shared_ptr<EventStream>& stream) {
    std::lock_guard lock(m_mutex);
    if (stream->Path()) m_byPath[*stream->Path()][stream->ConnectionId()] = stream;
    m_byConnection[stream->ConnectionId()] = stream;
}

// The caller must hold its own reference, since the erases may drop the hub's last one while the
// stream is still read. Its path and id must be those it was added with.
void StreamHub::Remove(const EventStream& stream) {
    std::lock_guard lock(m_mutex);
    m_byConnection.erase(stream.ConnectionId());
    if (!stream.Path()) return;
    auto group = m_byPath.find(*stream.Path());
    if (group == m_byPath.end()) return;
    group->second.erase(stream.ConnectionId());
    // No empty group stays, so Listens can go by the key alone.
    if (group->second.empty()) m_byPath.erase(group);
}

std::shared_ptr<EventStream> StreamHub::Find(const std::string& connectionId) const {
    std::lock_guard lock(m_mutex);
    auto found = m_byConnection.find(connectionId);
    return found == m_byConnection.end() ? nullptr : found->second;
}

bool StreamHub::Listens(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_byPath.count(path) != 0;
}

std::map<std::string, StreamHub::Group> StreamHub::AffectedBy(const std::vector<std::string>& changedPaths) const {
    std::lock_guard lock(m_mutex);
    std::map<std::string, Group> affected;
    auto take = [&](const std::string& path, const auto& streams) {
        auto& group = affected[path];
        // Already filled through an earlier changed path; without this its streams would be listed
        // twice.
        if (!group.empty()) return;
        for (const auto& [id, stream] : streams) group.push_back(stream);
    };
    for (const auto& changed : changedPaths) {
        auto ancestors = TreePath::Ancestors(changed);
        ancestors.push_back(changed);
        for (const auto& path : ancestors) {
            auto found = m_byPath.find(path);
            if (found != m_byPath.end()) take(path, found->second);
        }
        if (changed.empty()) {
            for (const auto& [path, streams] : m_byPath) take(path, streams);
            continue;
        }
        // The map is ordered, so the paths below the changed one lie in one range. For a change at
        // a/b, a listener at a/b/c is found here, one at a through the ancestors, and one at a/c
        // not at all.
        auto end = m_byPath.lower_bound(TreePath::DescendantsEnd(changed));
        for (auto it = m_byPath.upper_bound(TreePath::DescendantsBegin(changed)); it != end; ++it) {
            take(it->first, it->second);
        }
    }
    return affected;
}

StreamHub::Group StreamHub::OfSession(const std::string& sid) const {
    std::lock_guard lock(m_mutex);
    Group streams;
    for (const auto& [id, stream] : m_byConnection) {
        if (stream->Auth() && stream->Auth()->sid == sid) streams.push_back(stream);
    }
    return streams;
}

StreamHub::Group StreamHub::All() const {
    std::lock_guard lock(m_mutex);
    Group streams;
    for (const auto& [id, stream] : m_byConnection) streams.push_back(stream);
    return streams;
}

std::size_t StreamHub::Count() const {
    std::lock_guard lock(m_mutex);
    return m_byConnection.size();
}

} // namespace backend
