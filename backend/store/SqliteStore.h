#pragma once

#include "backend/store/ConnectionPool.h"
#include "backend/store/GroupCommitStore.h"
#include "backend/store/SqliteCheckpointer.h"
#include "backend/store/SqliteConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace backend {

// The store on one SQLite file (WAL journal, synchronous=FULL: a returned write is on disk).
// One connection writes, in group commits; reads take read-only connections of their own, which
// see the last commit and never wait for the writer.
// The file is created readable by its owner only, since it holds password hashes and player data.
class SqliteStore : public GroupCommitStore {
public:
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;

    nlohmann::json Read(const std::string& path) override;
    PositionedValue ReadPositioned(const std::string& path) override;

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
    // The layout of the open file: 0 for a new file, else its number.
    int Layout();
    // Creates the tables of a new file or moves an older file to the current layout.
    void PrepareLayout();
    void MoveValuesBesideIndex();
    nlohmann::json ReadTree(SqliteConnection& connection, const std::string& path);
    bool ProviderTaken(const ProviderLink& link);
    bool HasProvider(const std::string& uid, const std::string& provider);
    void InsertUser(const UserRecord& user);
    void InsertLink(const std::string& uid, const ProviderLink& link);

    SqliteConnection m_writer;  // the committing thread's, once it runs
    std::unique_ptr<SqliteCheckpointer> m_checkpointer;
    ConnectionPool<SqliteConnection> m_readers;
};

} // namespace backend
