#pragma once

#include "backend/store/ConnectionPool.h"
#include "backend/store/PgConnection.h"
#include "backend/store/Store.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace backend {

// Hands this process's observer every batch committed to the shared database, its own and other
// processes', once each and in commit order. Its own batches come from the store's publisher;
// those of others it reads from the change log when a notification tells of them, on one
// listening connection per process. A batch of its own that follows one not yet seen waits until
// that one is read, so listeners never see a later change before an earlier one.
class PostgresChangeFeed : public ChangeObserver {
public:
    static constexpr const char* kChangesChannel = "lumivale_changes";
    static constexpr const char* kSessionsChannel = "lumivale_sessions";

    // `delivered`: the last batch already in this process's view.
    PostgresChangeFeed(std::string address, ConnectionPool<PgConnection>& readers, std::uint64_t delivered);
    ~PostgresChangeFeed() override;
    PostgresChangeFeed(const PostgresChangeFeed&) = delete;
    PostgresChangeFeed& operator=(const PostgresChangeFeed&) = delete;

    void Start();
    void Stop();
    // Removing it waits for a call under way.
    void SetObserver(ChangeObserver* observer);

    // A batch this process committed.
    void Committed(const CommittedBatch& batch) override;

    // Serialises changes for the log, and back.
    static std::string Encode(const std::vector<const TreeChange*>& changes);
    static std::vector<TreeChange> Decode(const std::string& text);

private:
    void ListenLoop();
    void Listen(PgConnection& connection);
    // Delivers the logged batches after the last delivered one and before `before` (0: all).
    void CatchUpLocked(std::uint64_t before);
    void Deliver(const CommittedBatch& batch);

    std::string m_address;
    ConnectionPool<PgConnection>& m_readers;
    std::mutex m_mutex;  // orders deliveries
    std::uint64_t m_delivered;
    ChangeObserver* m_observer = nullptr;
    std::atomic<bool> m_stopping{false};
    int m_wake = -1;  // an eventfd that ends the listening thread's wait
    std::thread m_listener;
};

} // namespace backend
