#pragma once

#include "backend/server/AccessRules.h"
#include "backend/server/AuthContext.h"
#include "backend/server/EventStream.h"
#include "backend/server/ListenedValues.h"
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
// Writes are checked and prepared on the caller's thread and committed by the store in groups;
// streams hear of them as the store publishes them, so every stream sees changes in commit order.
// `auth` is null for requests that carry no token. Failures are ApiErrors.
class Database : public ChangeObserver {
public:
    struct Options {
        std::chrono::seconds keepAlive{15};
        TreeInput::Limits limits;
        std::size_t maxStreamsPerAccount = 0;  // 0: no limit
        std::size_t maxStreams = 0;            // all streams together; 0: no limit
    };

    Database(Store& store, const AccessRules& rules, const Options& options);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    nlohmann::json Get(const std::string& path, const AuthContext* auth, bool shallow,
                       const std::optional<TreeQuery>& query);
    nlohmann::json Put(const std::string& path, const nlohmann::json& value, const AuthContext* auth);
    nlohmann::json Patch(const std::string& path, const nlohmann::json& children, const AuthContext* auth);
    std::string Push(const std::string& path, const nlohmann::json& value, const AuthContext* auth);
    void Delete(const std::string& path, const AuthContext* auth);

    // Reads and writes with the server's own authority (configuration, bug reports).
    nlohmann::json ReadAsServer(const std::string& path);
    std::string PushAsServer(const std::string& path, const nlohmann::json& value);

    // A place for one more stream of the account (ApiError 429 when it has all it may have; operators
    // and requests without a token have no such cap) and among all streams (503 when they are all
    // taken, so that descriptors stay for requests); the stream holds it while open.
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
    // Runs the on-disconnect writes a previous run of the server, or a server process on the same
    // store that has gone, left behind.
    void RunLeftoverDisconnectWrites();
    std::size_t StreamCount() const { return m_hub.Count(); }

    // Sends the batch's events to the streams it concerns.
    void Committed(const CommittedBatch& batch) override;
    void SessionRevoked(const std::string& sid) override { CancelSession(sid); }
    void DisconnectWritesOrphaned() override { RunLeftoverDisconnectWrites(); }

private:
    void CheckWrite(const std::string& path, const AuthContext* auth) const;
    // An on-disconnect write as the change to make now, its timestamps resolved.
    static TreeChange RegisteredChange(const TreeWrite& write, std::int64_t nowMs);
    static std::optional<std::pair<std::string, nlohmann::json>> EventFor(const std::string& listened,
                                                                          const TreeChange& change,
                                                                          const nlohmann::json& old);
    void StreamEnded(EventStream& stream);
    void RemoveStream(const EventStream& stream);
    std::shared_ptr<EventStream> OwnStream(const std::string& connectionId, const AuthContext* auth) const;

    Store& m_store;
    const AccessRules& m_rules;
    std::chrono::seconds m_keepAlive;
    TreeInput::Limits m_limits;
    SlotLimit m_streamsPerAccount;
    SlotLimit m_streams;
    StreamHub m_hub;
    PushIdGenerator m_pushIds;
    // Orders opening streams against publishing, so a new stream misses no change and sees none twice.
    std::mutex m_eventMutex;
    ListenedValues m_listened;
    // One run of leftovers at a time, so none runs twice.
    std::mutex m_leftoverMutex;
};

} // namespace backend
