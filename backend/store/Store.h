#pragma once

#include "backend/store/TreeChange.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace backend {

struct UserRecord {
    std::string uid;
    bool anonymous = true;
    std::string displayName;
    std::string email;
    std::int64_t createdMs = 0;
};

struct ProviderLink {
    std::string provider;
    std::string providerUid;
};

struct SessionRecord {
    std::string sid;
    std::string uid;
    bool revoked = false;
};

struct OperatorRecord {
    std::string uid;
    std::string email;
    std::string passwordHash;
};

enum class LinkResult { Linked, TakenByOther, ProviderAlreadyLinked };

struct DisconnectWrite {
    std::string connection;
    TreeWrite write;
};

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value read together with the position in the change sequence its snapshot stands at: it holds
// every committed batch up to `sequence` and none after.
struct PositionedValue {
    nlohmann::json value;
    std::uint64_t sequence = 0;
};

// Changes committed together, handed out in commit order.
struct CommittedBatch {
    std::uint64_t sequence = 0;
    std::vector<TreeChange> changes;
};

class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    // Runs on the store's publishing thread, one batch at a time in commit order, before the
    // batch's writers are told their writes are done. It must not wait for a write.
    virtual void Committed(const CommittedBatch& batch) = 0;
    // Another server process on the same store signed the session out.
    virtual void SessionRevoked(const std::string& /*sid*/) {}
    // Registrations of a server process that has gone are this process's to run now
    // (LoadDisconnectWrites gives them). Runs on a store thread that may wait for writes.
    virtual void DisconnectWritesOrphaned() {}
};

// Everything the server keeps. Reads run on any thread and never wait for writes. Writes are
// durable when they return (or complete); a write that fails changed nothing.
class Store {
public:
    using Completion = std::function<void(std::exception_ptr error)>;

    virtual ~Store() = default;

    // The JSON tree. Read gives null for an absent path.
    virtual nlohmann::json Read(const std::string& path) = 0;
    virtual PositionedValue ReadPositioned(const std::string& path) = 0;
    // Commits the change; `done` runs once it is durable and the observer has seen it (or it failed).
    virtual void Apply(TreeChange change, Completion done) = 0;
    // Apply, waiting for it; throws what the commit threw.
    void Commit(TreeChange change);
    // Commit of plain writes, named by the root.
    void Write(std::vector<TreeWrite> writes);
    // Installs the observer of committed changes (null: none). Removing it waits for a call under way.
    virtual void SetObserver(ChangeObserver* observer) = 0;

    // Accounts. CreateUser fails with TakenByOther when the link already belongs to someone.
    virtual LinkResult CreateUser(const UserRecord& user, const std::optional<ProviderLink>& link) = 0;
    virtual std::optional<UserRecord> FindUser(const std::string& uid) = 0;
    virtual std::optional<std::string> FindUidByProvider(const ProviderLink& link) = 0;
    virtual std::vector<ProviderLink> ProvidersOf(const std::string& uid) = 0;
    // Adds the link and makes the account non-anonymous, taking over its names where it has none.
    virtual LinkResult AddProvider(const std::string& uid, const ProviderLink& link,
                                   const std::string& displayName, const std::string& email) = 0;

    virtual void CreateSession(const SessionRecord& session) = 0;
    virtual std::optional<SessionRecord> FindSession(const std::string& sid) = 0;
    virtual void RevokeSession(const std::string& sid) = 0;

    // Creates the operator (with a new account linked to provider "password") or replaces its hash.
    // Returns true when it was created.
    virtual bool PutOperator(const OperatorRecord& op) = 0;
    virtual std::optional<OperatorRecord> FindOperator(const std::string& email) = 0;
    virtual bool IsOperator(const std::string& uid) = 0;

    // Writes registered to run when a stream ends, kept so a restarted server (or, on a shared store,
    // another server process) can still run them.
    virtual void SaveDisconnectWrite(const DisconnectWrite& write) = 0;
    // Drops the connection's registrations at or below pathPrefix (empty: all of them) and commits
    // `changes` (the registered writes that run instead, if any) in the same transaction.
    virtual void DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix,
                                      std::vector<TreeChange> changes) = 0;
    // The registrations this process is to run: those no running server process holds.
    virtual std::vector<DisconnectWrite> LoadDisconnectWrites() = 0;
};

} // namespace backend
