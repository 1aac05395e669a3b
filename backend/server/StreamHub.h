#pragma once

#include "backend/server/EventStream.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace backend {

// The open streams, by the path they listen to and by connection id.
class StreamHub {
public:
    using Group = std::vector<std::shared_ptr<EventStream>>;

    void Add(const std::shared_ptr<EventStream>& stream);
    void Remove(const EventStream& stream);
    std::shared_ptr<EventStream> Find(const std::string& connectionId) const;
    // Whether any stream listens to the path.
    bool Listens(const std::string& path) const;

    // Listened paths at, above or below any of the changed paths, each with its streams.
    std::map<std::string, Group> AffectedBy(const std::vector<std::string>& changedPaths) const;
    Group OfSession(const std::string& sid) const;
    Group All() const;
    std::size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::unordered_map<std::string, std::shared_ptr<EventStream>>> m_byPath;
    std::unordered_map<std::string, std::shared_ptr<EventStream>> m_byConnection;
};

} // namespace backend
