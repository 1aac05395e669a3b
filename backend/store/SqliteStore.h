#pragma once

#include "backend/store/SqliteStatement.h"
#include "backend/store/Store.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace backend {

// The store on one SQLite file (WAL journal, synchronous=FULL: a returned write is on disk).
// The file is created readable by its owner only, since it holds password hashes and player data.
class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;

    nlohmann::json Read(const std::string& path) override;
    void Write(const std::vector<TreeWrite>& writes) override;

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
    void DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix) override;
    std::vector<DisconnectWrite> LoadDisconnectWrites() override;

private:
    SqliteStatement& Statement(const std::string& sql);
    void Execute(const std::string& sql);
    // The layout of the open file: 0 for a new file, else its number.
    int Layout();
    // Creates the tables of a new file or moves an older file to the current layout.
    void PrepareLayout();
    void MoveValuesBesideIndex();
    // Runs `work` in one IMMEDIATE transaction; rolls back when it throws.
    void InTransaction(const std::function<void()>& work);
    void WriteOne(const TreeWrite& write);
    bool ProviderTaken(const ProviderLink& link);
    bool HasProvider(const std::string& uid, const std::string& provider);
    void InsertUser(const UserRecord& user);
    void InsertLink(const std::string& uid, const ProviderLink& link);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace backend
