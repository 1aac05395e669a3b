#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace backend {

// One change of the tree: the value at `path` becomes `value` (null removes it).
// Paths are `/`-separated keys without a leading slash; the root is the empty path.
struct TreeWrite {
    std::string path;
    nlohmann::json value;
};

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

// Everything the server keeps. Each call is atomic; a call that throws changed nothing.
class Store {
public:
    virtual ~Store() = default;

    // The JSON tree. Read gives null for an absent path.
    virtual nlohmann::json Read(const std::string& path) = 0;
    virtual void Write(const std::vector<TreeWrite>& writes) = 0;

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

    // Writes registered to run when a stream ends, kept so a restarted server can still run them.
    virtual void SaveDisconnectWrite(const DisconnectWrite& write) = 0;
    // Drops the connection's registrations at or below pathPrefix (empty: all of them).
    virtual void DropDisconnectWrites(const std::string& connection, const std::string& pathPrefix) = 0;
    virtual std::vector<DisconnectWrite> LoadDisconnectWrites() = 0;
};

} // namespace backend
