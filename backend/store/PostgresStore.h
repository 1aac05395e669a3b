#pragma once

#include "backend/store/ConnectionPool.h"
#include "backend/store/GroupCommitStore.h"
#include "backend/store/PgConnection.h"
#include "backend/store/PostgresChangeFeed.h"
#include "backend/store/PostgresHeartbeat.h"

#include <memory>
#include <mutex>
#include <string>

namespace backend {

// The store on a PostgreSQL database, which several server processes may share. One connection
// writes tree changes in group commits, each batch numbered in one sequence for all processes and
// logged, so every process's listeners hear of every change in commit order (see
// PostgresChangeFeed); accounts and sessions commit on their own; reads take pooled connections.
class PostgresStore : public GroupCommitStore {
public:
    // `address` is a libpq connection URI (postgresql://user@host:port/database).
    explicit PostgresStore(const std::string& address);
    ~PostgresStore() override;

    nlohmann::json Read(const std::string& path) override;
    PositionedValue ReadPositioned(const std::string& path) override;
    void SetObserver(ChangeObserver* observer) override;

    LinkResult CreateUser(const UserRecord& user, const std::optional<ProviderLink>& link) override;
    std::optional<UserRecord> FindUser(const std::string& uid) override;
    std::optional<std::string> FindUidByProvider(const ProviderLink& link) override;
    std::vector<ProviderLink> ProvidersOf(const std::string& uid) override;
    LinkResult AddProvider(const std::string& uid, const ProviderLink& link, const std::string& displayName,
                           const std::string& email) override;

    void CreateSession(const SessionRecord& session) override;
    std::optional<SessionRecord> FindSession(const std::string& sid) override;
    void RevokeSession(const std::string& sid) override;

    bool PutOperator(const OperatorRecord& op) override;
    std::optional<OperatorRecord> FindOperator(const std::string& email) override;
    bool IsOperator(const std::string& uid) override;

    void SaveDisconnectWrite(const DisconnectWrite& write) override;
    void DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix,
                              std::vector<TreeChange> changes) override;
    std::vector<DisconnectWrite> LoadDisconnectWrites() override;

protected:
    void BeginBatch() override;
    void WriteTree(const TreeWrite& write, const std::vector<JsonLeaves::Leaf>& leaves) override;
    std::uint64_t RecordBatch(const std::vector<const TreeChange*>& changes) override;
    void CommitBatch() override;
    void RollbackBatch() noexcept override;

private:
    void PrepareLayout();
    // Runs `work` on a pooled connection; one that broke is closed instead of going back.
    template <typename Task>
    auto WithConnection(Task task);
    nlohmann::json ReadTree(PgConnection& connection, const std::string& path);
    void OrphansTaken();

    std::string m_process;  // this server process's name among those sharing the database
    PgConnection m_writer;  // the committing thread's, once it runs
    std::uint64_t m_batchSequence = 0;  // the number the batch being written takes
    ConnectionPool<PgConnection> m_readers;
    std::unique_ptr<PostgresChangeFeed> m_feed;
    std::unique_ptr<PostgresHeartbeat> m_heartbeat;
    std::mutex m_orphanMutex;
    ChangeObserver* m_orphanObserver = nullptr;
};

} // namespace backend
