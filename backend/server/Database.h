#pragma once

#include "backend/server/AccessRules.h"
#include "backend/server/AuthContext.h"
#include "backend/server/EventStream.h"
#include "backend/server/PushIdGenerator.h"
#include "backend/server/SlotLimit.h"
#include "backend/server/StreamHub.h"
#include "backend/server/TreeInput.h"
#include "backend/server/TreeQuery.h"
#include "backend/store/Store.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

// The realtime tree: checked reads and writes, pushes, queries, streams and on-disconnect writes.
// Writes are serialised, so every stream sees changes in the order they were stored.
// `auth` is null for requests that carry no token. Failures are ApiErrors.
class Database {
public:
    struct Options {
        std::chrono::seconds keepAlive{15};
        TreeInput::Limits limits;
        std::size_t maxStreamsPerAccount = 0;  // 0: no limit
    };

    Database(Store& store, const AccessRules& rules, const Options& options);

    nlohmann::json Get(const std::string& path, const AuthContext* auth, bool shallow,
                       const std::optional<TreeQuery>& query);
    nlohmann::json Put(const std::string& path, const nlohmann::json& value, const AuthContext* auth);
    nlohmann::json Patch(const std::string& path, const nlohmann::json& children, const AuthContext* auth);
    std::string Push(const std::string& path, const nlohmann::json& value, const AuthContext* auth);
    void Delete(const std::string& path, const AuthContext* auth);

    // Reads and writes with the server's own authority (configuration, bug reports).
    nlohmann::json ReadAsServer(const std::string& path);
    std::string PushAsServer(const std::string& path, const nlohmann::json& value);

    // A place for one more stream of the account (ApiError 429 when it has all it may have);
    // the stream holds it while open. Operators and requests without a token take none.
    SlotLimit::Slot ReserveStream(const AuthContext* auth);
    // Takes over the socket of a stream request that passed CheckRead; with no path, a presence
    // stream that sends only `connected` and keep-alives. The stream keeps `held` while open.
    void OpenStream(tcp::socket socket, const std::optional<std::string>& path, const std::optional<AuthContext>& auth,
                    std::vector<SlotLimit::Slot> held);
    void CheckRead(const std::string& path, const AuthContext* auth) const;
    nlohmann::json RegisterOnDisconnect(const std::string& path, const std::string& connectionId,
                                        const nlohmann::json& value, const AuthContext* auth);
    void CancelOnDisconnect(const std::string& path, const std::string& connectionId, const AuthContext* auth);

    // Sends `cancel` to the session's streams and closes them.
    void CancelSession(const std::string& sid);
    // Ends every stream as if its client had gone (the server is stopping; no I/O runs any more).
    void EndAllStreams();
    // Runs the on-disconnect writes a previous run of the server left behind.
    void RunLeftoverDisconnectWrites();
    std::size_t StreamCount() const { return m_hub.Count(); }

private:
    struct Change {
        std::string base;
        bool isPatch = false;
        std::vector<TreeWrite> writes;  // absolute paths, values as a read will give them
    };

    void CheckWrite(const std::string& path, const AuthContext* auth) const;
    void Apply(const Change& change);
    // Runs an on-disconnect write, resolving its timestamps now.
    void ApplyRegistered(const TreeWrite& write, std::int64_t nowMs);
    void Publish(const std::map<std::string, StreamHub::Group>& affected, const Change& change,
                 const std::vector<nlohmann::json>& oldValues);
    std::optional<std::pair<std::string, nlohmann::json>> EventFor(const std::string& listened, const Change& change,
                                                                    const std::vector<nlohmann::json>& oldValues) const;
    void StreamEnded(EventStream& stream);
    std::shared_ptr<EventStream> OwnStream(const std::string& connectionId, const AuthContext* auth) const;

    Store& m_store;
    const AccessRules& m_rules;
    std::chrono::seconds m_keepAlive;
    TreeInput::Limits m_limits;
    SlotLimit m_streamsPerAccount;
    StreamHub m_hub;
    PushIdGenerator m_pushIds;
    std::mutex m_writeMutex;
};

} // namespace backend
